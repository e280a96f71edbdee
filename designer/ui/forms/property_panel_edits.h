#pragma once

#include <functional>
#include <string>

#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_rows.h"
#include "designer/ui/logic/property_edit_targets.h"

class DesignPages;
class MainFrame;
class Palette;
class TModuleForm;
class ValueListEditor;

namespace QN::Designer {
class Module;
}

// What the property panel's edits need of the project tree: where its selected node is, and the
// changes an edit makes to that node and to a folder's nodes. The tree implements it.
class EditedTree {
public:
    virtual QN::ui::TreeSelection Selection() const = 0;
    // The node's text and picture, and the renames among its siblings, that the effects carry.
    virtual void ApplyToSelectedNode(const QN::ui::EditEffects& effects) = 0;
    virtual void RefreshFolder(const std::string& folder) = 0;

protected:
    ~EditedTree() = default;
};

// What the edits reach beyond the grid.
struct PanelNeighbours {
    MainFrame& frame;
    DesignPages& pages;
    Palette& palette;
    EditedTree& tree;
    // The package import the Imported Packages row opens.
    std::function<void()> managePackages;
};

// One edit of the property panel: it reads the window (page title, tree selection), runs the
// row's dialog and applies the logic's effects to the tree, the pages, the palette, the grid and
// the module editors.
class PropertyEdit {
public:
    PropertyEdit(ValueListEditor& grid, std::string title, const PanelNeighbours& around)
        : grid_(grid), title_(std::move(title)), around_(around) {}

    const std::string& Title() const { return title_; }
    QN::ui::TreeSelection Selection() const { return around_.tree.Selection(); }
    QN::Designer::Module* CurrentModule() const;
    TModuleForm* ActiveEditor() const;
    void Regenerate() const;
    void SetModified() const;
    void RefreshFolder(const std::string& folder) const { around_.tree.RefreshFolder(folder); }
    // Writes a row as the handlers do: no strings-changed event.
    void WriteRow(const std::string& key, const std::string& value) const;
    // Yes/No questions of the edits go through the window's dialogs.
    static QN::ui::Confirm AskYesNo();

    // The window's share of an edit, in the order the model was changed: names first, so that
    // the editor regenerating at the end finds its module under its new page caption.
    void Apply(const QN::ui::EditEffects& effects);
    // Opens the row's dialog and applies what it returns.
    void RunEllipsisEditor(QN::ui::EllipsisEditor editor, const std::string& key,
                           const std::string& value);

private:
    void ApplyRow(const QN::ui::RowUpdate& row);

    ValueListEditor& grid_;
    std::string title_;
    const PanelNeighbours& around_;
};
