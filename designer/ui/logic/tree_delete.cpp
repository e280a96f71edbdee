/*
 * Turns the deletion of a project tree node into a change to the model, and builds the questions
 * asked before a deletion. The node's image decides whether a module, a folder's contents or a
 * single element is removed. The module is found from the node's parent or grandparent text, and
 * the element by its name or its position. Holder names are joined into a sentence for both
 * questions.
 */
#include "designer/ui/logic/tree_delete.h"

#include "designer/project/orn_project.h"
#include "util/strings.h"

namespace QN::ui {
namespace {

using Designer::Module;
using Designer::Shape;

// An unknown folder name clears nothing.
void ClearFolder(Module& m, const std::string& folder) {
    if (folder == "Ports") m.ClearPorts();
    if (folder == "Wires") m.ClearWires();
    if (folder == "Instances") m.ClearInstances();
    // The Functions folder lists both handlers and functions, so both are cleared.
    if (folder == "Functions") {
        m.ClearHandlers();
        m.ClearFunctions();
    }
    if (folder == "Texts") m.ClearTexts();
}

// The port kinds share one lookup by name, so a port is found whatever its in, out or general
// kind. Wires and texts are found by position, because their texts need not be unique.
Shape* FindElement(Module& m, Designer::ShapeKind kind, const std::string& text, int position) {
    using Designer::ShapeKind;
    switch (kind) {
        case ShapeKind::InPort:
        case ShapeKind::OutPort:
        case ShapeKind::GPort:
        case ShapeKind::PlainPort: return m.FindPort(text);
        case ShapeKind::Wire:
            // A position outside the list gives no element, and nothing is removed.
            return position >= 0 && position < static_cast<int>(m.wires.size()) ? &m.wires[position]
                                                                                : nullptr;
        case ShapeKind::Handler: return m.FindHandler(text);
        case ShapeKind::Function: return m.FindFunction(text);
        case ShapeKind::Text:
            return position >= 0 && position < static_cast<int>(m.texts.size()) ? &m.texts[position]
                                                                                : nullptr;
        case ShapeKind::Instance: return m.FindInstance(text);
    }
    // Reached only for a kind value outside the listed cases.
    return nullptr;
}

}  // namespace

namespace {

// What becomes of the instances of a module that leaves the project; "" when none holds one.
std::string HoldersText(const std::string& module, const std::vector<std::string>& holders) {
    if (holders.empty()) return "";
    std::string text = "\n\nInstances of " + module + " are held by ";
    for (std::size_t i = 0; i < holders.size(); ++i)
        text += (i == 0 ? "" : i + 1 == holders.size() ? " and " : ", ") + holders[i];
    return text +
           ". They stay there without their module: Build lists them, and their code "
           "does not compile until a module " +
           module + " is back.";
}

}  // namespace

std::string DeleteQuestion(const std::string& text, const std::vector<std::string>& holders) {
    return "Do you want to delete " + text + "?" + HoldersText(text, holders);
}

std::string RemoveUnreadQuestion(const std::string& name, const std::vector<std::string>& holders) {
    // Control characters in the unread name are escaped. The escaped form is used both in the
    // question and in the holders' text.
    const std::string shown = util::EscapeControls(name);
    return "Remove the module " + shown +
           " from the project?\n\nThe project could not read it and will no longer list it. No "
           "file is removed: its files stay in the project's folder as they are." +
           HoldersText(shown, holders);
}

bool IsDeletableImage(NodeImage image) {
    // Every other image, including unread modules, counts as deletable.
    return image != NodeImage::Root && image != NodeImage::Project;
}

TreeDeletion DeleteTreeNode(Designer::Project& project, const TreeNodeToDelete& node) {
    // Modules are checked first, then folders, then elements.
    if (IsModuleImage(node.image)) {
        project.RemoveModule(node.text);
        // Module is returned whatever RemoveModule does with the name.
        return TreeDeletion::Module;
    }
    if (IsFolderImage(node.image)) {
        Module* m = project.FindModule(node.parentText);
        if (!m) return TreeDeletion::Nothing;
        ClearFolder(*m, node.text);
        return TreeDeletion::FolderContents;
    }
    const auto kind = ElementKind(node.image);
    // An element node without a grandparent text cannot name its module, so nothing is removed.
    if (kind && node.grandparentText) {
        Module* m = project.FindModule(*node.grandparentText);
        if (!m) return TreeDeletion::Nothing;
        if (Shape* shape = FindElement(*m, *kind, node.text, node.position)) m->Remove(shape);
        // Element is returned even when no element was found at that name or position.
        return TreeDeletion::Element;
    }
    return TreeDeletion::Nothing;
}

}  // namespace QN::ui
