#include "designer/ui/logic/tree_delete.h"

#include "designer/project/orn_project.h"
#include "designer/ui/logic/tree_nodes.h"

namespace QN::ui {
namespace {

using Designer::Module;
using Designer::Shape;

void ClearFolder(Module& m, const std::string& folder) {
    if (folder == "Ports") m.ClearPorts();
    if (folder == "Wires") m.ClearWires();
    if (folder == "Instances") m.ClearInstances();
    if (folder == "Functions") {
        m.ClearHandlers();
        m.ClearFunctions();
    }
    if (folder == "Texts") m.ClearTexts();
}

Shape* FindElement(Module& m, int image, const std::string& text, int position) {
    switch (image) {
        case NodeImage::InPort:
        case NodeImage::OutPort:
        case NodeImage::GPort: return m.FindPort(text);
        case NodeImage::Wire:
            return position >= 0 && position < static_cast<int>(m.wires.size()) ? &m.wires[position]
                                                                                : nullptr;
        case NodeImage::Handler: return m.FindHandler(text);
        case NodeImage::Fiber:
        case NodeImage::Thread: return m.FindFunction(text);
        case NodeImage::Text:
            return position >= 0 && position < static_cast<int>(m.texts.size()) ? &m.texts[position]
                                                                                : nullptr;
        case NodeImage::Instance: return m.FindInstance(text);
        default: return nullptr;
    }
}

}  // namespace

bool IsDeletableImage(int image) { return image != NodeImage::Root && image != NodeImage::Project; }

TreeDeletion DeleteTreeNode(Designer::Project& project, const TreeNodeToDelete& node) {
    if (IsModuleImage(node.image)) {
        project.RemoveModule(node.text);
        return TreeDeletion::Module;
    }
    if (IsFolderImage(node.image)) {
        Module* m = project.FindModule(node.parentText);
        if (!m) return TreeDeletion::Nothing;
        ClearFolder(*m, node.text);
        return TreeDeletion::FolderContents;
    }
    if (IsElementImage(node.image) && node.grandparentText) {
        Module* m = project.FindModule(*node.grandparentText);
        if (!m) return TreeDeletion::Nothing;
        if (Shape* shape = FindElement(*m, node.image, node.text, node.position)) m->Remove(shape);
        return TreeDeletion::Element;
    }
    return TreeDeletion::Nothing;
}

}  // namespace QN::ui
