#pragma once

#include <optional>
#include <string>
#include <vector>

#include "designer/ui/logic/node_image.h"

namespace QN::Designer {
class Project;
}  // namespace QN::Designer

// Deleting a node of the project tree, as a change of the model. The tree holds no pointers into
// the model, so the node is described by its image, its text, its parents' texts and its place.
namespace QN::ui {

struct TreeNodeToDelete {
    NodeImage image = NodeImage::InPort;
    std::string text;
    std::string parentText;                      // a folder's module, an element's folder
    std::optional<std::string> grandparentText;  // an element's module, when the node has one
    int position = 0;                            // an element's place among its folder's nodes
};

// "Do you want to delete text?"; for a module that others hold instances of (holders), followed
// by their names and what becomes of those instances.
std::string DeleteQuestion(const std::string& text, const std::vector<std::string>& holders);
// "Remove the module name from the project?" for a module the project lists but could not read,
// saying that no file is removed, and naming the modules that hold instances of it as
// DeleteQuestion does.
std::string RemoveUnreadQuestion(const std::string& name, const std::vector<std::string>& holders);

// The root and the project node cannot be deleted.
bool IsDeletableImage(NodeImage image);

enum class TreeDeletion {
    Nothing,         // nothing was removed: the tree stays as it is
    Module,          // the module went: its page, palette button and node go too
    FolderContents,  // every element of the folder's kinds went
    Element,         // the element went, when it was found
};

// A module node removes its module; a folder empties its kinds in its module ("Functions" both
// handlers and functions); an element is found by name, or by its place for wires and texts, whose
// texts need not be unique.
TreeDeletion DeleteTreeNode(Designer::Project& project, const TreeNodeToDelete& node);

}  // namespace QN::ui
