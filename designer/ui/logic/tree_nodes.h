#pragma once

#include <string>
#include <vector>

namespace QN::Designer {
class Project;
class Module;
}  // namespace QN::Designer

// The project tree as plain data. The tree carries no pointers into the model: an element is
// found again by its node's text, its position in its folder and its module node's text.
namespace QN::ui {

// The pictures of the nodes, which are also their kinds.
namespace NodeImage {
inline constexpr int InPort = 0;
inline constexpr int OutPort = 1;
inline constexpr int GPort = 2;
inline constexpr int Wire = 3;
inline constexpr int Handler = 4;
inline constexpr int Fiber = 5;
inline constexpr int Thread = 6;
inline constexpr int Text = 7;
inline constexpr int Instance = 8;
inline constexpr int Module = 11;
inline constexpr int Root = 12;
inline constexpr int Project = 13;
inline constexpr int FolderClosed = 14;
inline constexpr int FolderOpen = 15;
inline constexpr int TestModule = 16;
}  // namespace NodeImage

bool IsElementImage(int image);  // 0 to 8
bool IsModuleImage(int image);   // 11 or 16
bool IsFolderImage(int image);   // 14 or 15

struct TreeNode {
    int depth = 0;  // 0 the root, 1 the project, 2 modules, 3 folders, 4 elements
    std::string text;
    int image = 0;

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

// The five folders, in the order a rebuild adds them.
const std::vector<std::string>& FolderNames();

// Whether a rebuild gives the module that folder (it has elements of its kinds).
bool ModuleHasFolder(const Designer::Module& module, const std::string& folder);
// The element nodes of one folder (depth 4), in the order of the module's lists.
std::vector<TreeNode> FolderNodes(const Designer::Module& module, const std::string& folder);
// A module node with its folders and their elements.
std::vector<TreeNode> ModuleNodes(const Designer::Module& module);
// The whole tree, depth first: "Designer", the project, every own module in project order.
std::vector<TreeNode> TreeNodes(const Designer::Project& project);

}  // namespace QN::ui
