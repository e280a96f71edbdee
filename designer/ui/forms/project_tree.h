#pragma once

#include <optional>
#include <string>

#include "designer/ui/forms/property_panel_edits.h"
#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_targets.h"

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class DesignPages;
class PropertyPanel;
class TitleBar;

namespace QN::Designer {
class Module;
}

// The project manager's tree: the designer, the project, its modules and their folders of
// elements. Selecting a node shows its property page and brings its module's page to the front.
// The tree carries no pointers into the model: a node is found again by its text and place.
class ProjectTree : public EditedTree {
public:
    ProjectTree(QWidget* parent, DesignPages& pages);
    // The panel shows the selected node's page; it is built after the tree.
    void SetProperties(PropertyPanel& properties) { properties_ = &properties; }

    QWidget* Manager = nullptr;  // the title bar with the tree under it
    TitleBar* Panel7 = nullptr;
    QTreeWidget* DesignTree = nullptr;

    void RebuildTree();
    void RefreshFolder(const std::string& folder) override;
    QN::ui::TreeSelection Selection() const override;
    void ApplyToSelectedNode(const QN::ui::EditEffects& effects) override;
    // Selects the node of the active editor's first selected shape.
    void ShowSelection();
    // A module's node, with its folders when asked, selected.
    void AddModuleNode(const QN::Designer::Module& module, bool withFolders);
    // The project node shows the project's name.
    void ShowProjectName();
    QTreeWidgetItem* ActiveModuleNode() const;
    QTreeWidgetItem* FindFolderNode(const std::string& folder) const;
    QTreeWidgetItem* FindElementNode(const std::string& name, const std::string& folder) const;
    // The first child of the first root, or null.
    QTreeWidgetItem* ProjectNode() const;
    QTreeWidgetItem* SelectedNode() const;
    // The name of the module the project could not read that node stands for; none for any
    // other node.
    std::optional<std::string> UnreadModuleOf(const QTreeWidgetItem* node) const;
    // Selects a node as a user would: the tree's change handler runs.
    void SelectNode(QTreeWidgetItem* node);
    // Takes a node out without the change handler, then selects another as a user would.
    void DeleteNode(QTreeWidgetItem* node, QTreeWidgetItem* select);
    // Moves a module's node by one place among its siblings, keeping it open and selected.
    void MoveNode(QTreeWidgetItem* node, int direction);
    // The node's picture; for no node, a value that is none of the pictures.
    static QN::ui::NodeImage NodeImageIndex(const QTreeWidgetItem* node);
    static void SetNodeImage(QTreeWidgetItem* node, QN::ui::NodeImage image);
    static std::string NodeText(const QTreeWidgetItem* node);

    void DesignTreeChange(QObject* Sender, QTreeWidgetItem* Node);
    void DesignTreeGetImageIndex(QObject* Sender, QTreeWidgetItem* Node);
    void DesignTreeGetSelectedIndex(QObject* Sender, QTreeWidgetItem* Node);

private:
    DesignPages& pages_;
    PropertyPanel* properties_ = nullptr;
};
