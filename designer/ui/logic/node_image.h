#pragma once

#include <optional>

#include "designer/model/shapes.h"

namespace QN::ui {

// The pictures of the project tree's nodes, which are also their kinds. The values are the
// pictures' places in the designer's image list.
enum class NodeImage : int {
    InPort = 0,
    OutPort = 1,
    GPort = 2,
    Wire = 3,
    Handler = 4,
    Fiber = 5,
    Thread = 6,
    Text = 7,
    Instance = 8,
    Module = 11,
    Root = 12,
    Project = 13,
    FolderClosed = 14,
    FolderOpen = 15,
    TestModule = 16,
    // A module the project lists but could not read: its entry, not a module of the project.
    UnreadModule = 17,
};

// The picture of an element of a kind; a function's shows whether it is a fiber. A plain port,
// which no module holds, shows as a generic port.
NodeImage ElementImage(Designer::ShapeKind kind, bool fiber = false);
// The kind of element a picture stands for; none for the root, the project, modules and folders.
std::optional<Designer::ShapeKind> ElementKind(NodeImage image);

NodeImage ModuleImage(bool test);

bool IsElementImage(NodeImage image);
bool IsModuleImage(NodeImage image);
bool IsFolderImage(NodeImage image);

}  // namespace QN::ui
