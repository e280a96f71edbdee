/*
 * Maps element kinds to their tree pictures and back through one table, and sorts pictures into
 * element, module and folder pictures. ElementImage and ElementKind scan the same rows, so every
 * element picture names one kind, while the function kind has two pictures.
 */
#include "designer/ui/logic/node_image.h"

namespace QN::ui {

using Designer::ShapeKind;

namespace {

struct ElementRow {
    ShapeKind kind;
    NodeImage image;
};

// A function has two pictures: the fiber's comes first.
constexpr ElementRow kElementImages[] = {
    {ShapeKind::InPort, NodeImage::InPort},     {ShapeKind::OutPort, NodeImage::OutPort},
    {ShapeKind::GPort, NodeImage::GPort},       {ShapeKind::Wire, NodeImage::Wire},
    {ShapeKind::Handler, NodeImage::Handler},   {ShapeKind::Function, NodeImage::Fiber},
    {ShapeKind::Function, NodeImage::Thread},   {ShapeKind::Text, NodeImage::Text},
    {ShapeKind::Instance, NodeImage::Instance},
};

}  // namespace

NodeImage ElementImage(ShapeKind kind, bool fiber) {
    // The thread is chosen before the scan, because the scan's first Function row is the fiber's.
    if (kind == ShapeKind::Function && !fiber) return NodeImage::Thread;
    for (const ElementRow& row : kElementImages)
        if (row.kind == kind) return row.image;
    return NodeImage::GPort;
}

std::optional<ShapeKind> ElementKind(NodeImage image) {
    for (const ElementRow& row : kElementImages)
        if (row.image == image) return row.kind;
    return std::nullopt;
}

NodeImage ModuleImage(bool test) { return test ? NodeImage::TestModule : NodeImage::Module; }

// This is derived from the table, so a picture counts as an element's exactly when the table has a
// row for it.
bool IsElementImage(NodeImage image) { return ElementKind(image).has_value(); }
bool IsModuleImage(NodeImage image) {
    return image == NodeImage::Module || image == NodeImage::TestModule;
}
bool IsFolderImage(NodeImage image) {
    return image == NodeImage::FolderClosed || image == NodeImage::FolderOpen;
}

}  // namespace QN::ui
