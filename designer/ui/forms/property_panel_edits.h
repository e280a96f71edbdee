#pragma once

#include <string>

#include "designer/ui/forms/property_panel.h"
#include "designer/ui/logic/property_edit_effects.h"
#include "designer/ui/logic/property_edit_rows.h"
#include "designer/ui/logic/property_edit_targets.h"

class TModuleForm;

namespace QN::Designer {
class Module;
}

// One edit of the property panel: it reads the window (page title, tree selection), runs the
// row's dialog and applies the logic's effects to the tree, the pages, the palette, the grid and
// the module editors.
class PropertyEdit {
public:
    explicit PropertyEdit(PropertyPanel& panel) : panel_(panel), around_(panel.Around()) {}

    std::string Title() const { return panel_.Title(); }
    QN::ui::TreeSelection Selection() const;
    QN::Designer::Module* CurrentModule() const;
    TModuleForm* ActiveEditor() const;
    void Regenerate() const;
    void SetModified() const;
    void RefreshFolder(const std::string& folder) const;
    // Yes/No questions of the edits go through the window's dialogs.
    static QN::ui::Confirm AskYesNo();
    // Writes a row as the handlers do: no strings-changed event.
    void WriteRow(const std::string& key, const std::string& value) const;

    // The window's share of an edit, in the order the model was changed: names first, so that
    // the editor regenerating at the end finds its module under its new page caption.
    void Apply(const QN::ui::EditEffects& effects);
    // Opens the row's dialog and applies what it returns.
    void RunEllipsisEditor(QN::ui::EllipsisEditor editor, const std::string& key,
                           const std::string& value);

private:
    void ApplyRow(const QN::ui::RowUpdate& row);

    PropertyPanel& panel_;
    const PropertyPanel::Neighbours& around_;
};
