#pragma once

#include <string>
#include <vector>

#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/logic/node_image.h"

namespace QN::Designer {
class Project;
class Module;
}  // namespace QN::Designer

// The project tree as plain data. The tree carries no pointers into the model: an element is
// found again by its node's text, its position in its folder and its module node's text.
namespace QN::ui {

struct TreeNode {
    int depth = 0;  // 0 the root, 1 the project, 2 modules, 3 folders, 4 elements
    std::string text;
    NodeImage image = NodeImage::InPort;
    std::string tip = {};  // shown when the mouse rests on the node; "" for none

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

// The five folders, in the order a rebuild adds them.
using Editor::FolderNames;

// Whether a rebuild gives the module that folder (it has elements of its kinds).
bool ModuleHasFolder(const Designer::Module& module, const std::string& folder);
// The element nodes of one folder (depth 4), in the order of the module's lists.
std::vector<TreeNode> FolderNodes(const Designer::Module& module, const std::string& folder);
// A module node with its folders and their elements.
std::vector<TreeNode> ModuleNodes(const Designer::Module& module);
// The whole tree, depth first: "Designer", the project, every own module in project order, then
// every module the project lists but could not read, in its order, marked as such.
std::vector<TreeNode> TreeNodes(const Designer::Project& project);
// The node of a module the project could not read: its name marked "(unread)", its tip why.
TreeNode UnreadModuleNode(const std::string& name, const std::string& why);

}  // namespace QN::ui
