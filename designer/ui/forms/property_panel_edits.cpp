// The property panel's edits: the ellipsis editors, one function each, and the window's share
// of every edit.
#include "designer/ui/forms/property_panel_edits.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/file_form.h"
#include "designer/ui/forms/folder_form.h"
#include "designer/ui/forms/list_form.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/port_grid.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/strings_form.h"
#include "designer/ui/forms/triggers.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/property_edit_numbers.h"
#include "designer/ui/logic/property_edit_targets.h"
#include "designer/ui/logic/property_edit_picks.h"
#include "designer/ui/logic/property_edit_project.h"
#include "designer/ui/logic/property_edit_settings.h"
#include "designer/ui/logic/property_edit_triggers.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/qt_text.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "platform/comma_text.h"
#include "util/paths.h"
#include "util/registry.h"

using QN::Designer::GetProject;
using QN::Designer::Module;
namespace ui = QN::ui;
using QN::ui::Q;

namespace {

// Three places show this message: the default working directory, a setting folder, and effects
// that carry settingsFailed.
constexpr const char* kSettingsFailed =
    "Cannot save new settings. Installation is incorrect.\nReinstall software.";

// True only when the dialog, run modally through the window's dialog service, closed as Accepted.
bool Confirmed(QDialog& dialog) { return ui::Dialogs().ExecModal(dialog) == QDialog::Accepted; }

// --- The ellipsis editors, one function each.

void EditProjectDirectory(PropertyEdit& edit, const std::string& key, const std::string& value) {
    // The picker starts at the row's current value. NewProjectDirectory may ask yes/no questions,
    // and an empty result leaves both the row and the project untouched.
    const std::string folder = ui::Dialogs().BrowseFolder("Select Directory", value);
    const auto directory = ui::NewProjectDirectory(GetProject(), folder, PropertyEdit::AskYesNo());
    if (!directory) return;
    edit.WriteRow(key, *directory);
    GetProject().directory = *directory;
    edit.SetModified();
}

// One function serves four rows. Additional Dependencies uses FileForm and Additional Defines uses
// ListForm. Every other value, which from RunEllipsisEditor means the include and link directory
// rows, uses FolderForm.
void EditProjectLists(PropertyEdit& edit, ui::EllipsisEditor row, const std::string& key) {
    TConfigurationListsForm* dialog = row == ui::EllipsisEditor::AdditionalDependencies
                                          ? static_cast<TConfigurationListsForm*>(FileForm)
                                      : row == ui::EllipsisEditor::AdditionalDefines
                                          ? static_cast<TConfigurationListsForm*>(ListForm)
                                          : FolderForm;
    // Execute edits the five texts in place. If the dialog is cancelled or the store fails,
    // nothing is marked modified and the row keeps its text.
    ui::ListTexts texts = ui::ReadProjectLists(GetProject(), row);
    if (!dialog->Execute(texts[0], texts[1], texts[2], texts[3], texts[4])) return;
    if (!ui::StoreProjectLists(GetProject(), row, texts)) return;
    edit.SetModified();
    // The row text is built from the texts after they were stored, so it matches what the project
    // now holds.
    edit.WriteRow(key, ui::ListRowText(texts));
}

void EditDefaultWorkingDirectory(PropertyEdit& edit, const std::string& key,
                                 const std::string& value) {
    const std::string folder = ui::Dialogs().BrowseFolder("Select Folder", value);
    // An empty folder means the picker was cancelled. The row is written before the registry, so
    // after a failed write the row still shows the new folder, alongside the message.
    if (folder.empty()) return;
    edit.WriteRow(key, folder);
    if (!QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "DefaultDir", folder, true))
        ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
}

// The page shows each folder as it takes effect, and the kernel's libraries follow its headers:
// all folder rows are shown anew.
void EditSettingFolder(PropertyEdit& edit, const std::string& key, const std::string& value) {
    const std::string folder = ui::Dialogs().BrowseFolder("Select Folder", value);
    if (folder.empty()) return;
    if (!ui::WriteSettingFolder(key, folder))
        ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
    // The page is built again from freshly read settings, and every row whose editor is
    // SettingFolder is rewritten, not only the one that was edited.
    for (const ui::PropertyRow& row : ui::BuildDesignerPage(ui::ReadDesignerSettings()).rows)
        if (ui::ChooseEllipsisEditor("Designer Properties", row.key) ==
            ui::EllipsisEditor::SettingFolder)
            edit.WriteRow(row.key, row.value);
}

// The trace flag selects the title, filter, default suffix and module field: traceFile when true,
// logFile when false.
void EditRunFile(PropertyEdit& edit, bool trace, const std::string& key, const std::string& value) {
    ui::FileDialogOptions options;
    options.title = trace ? "Select Trace File" : "Select Log File";
    options.filter = trace ? "Trace Files (*.trace)|*.trace|All Files (*)|*"
                           : "Log Files (*.log)|*.log|All Files (*)|*";
    options.defaultSuffix = trace ? "trace" : "log";
    const std::string& directory = GetProject().directory;
    // With an empty row the dialog starts in the project directory. Otherwise it starts at
    // CombinePath of the row value and that directory.
    options.initialDirectory = value.empty() ? directory : QN::util::CombinePath(value, directory);
    // Without a current module no dialog opens. The module is fetched again after the modal
    // dialog, and a null result then also cancels the edit.
    if (edit.CurrentModule() == nullptr) return;
    const std::string chosen = ui::Dialogs().SaveFile(options);
    Module* module = edit.CurrentModule();
    if (chosen.empty() || module == nullptr) return;
    // The chosen path is stored relative to the project directory, in both the row and the module
    // field.
    const std::string path = QN::util::RelativePath(GetProject().directory, chosen);
    edit.WriteRow(key, path);
    (trace ? module->traceFile : module->logFile) = path;
    edit.SetModified();
    edit.Regenerate();
}

void EditPosition(PropertyEdit& edit, const std::string& title, const std::string& key,
                  const std::string& value) {
    // The row text is parsed into the old position, and the dialog's GetX and GetY are given the
    // old coordinates.
    const ui::PositionValue old = ui::ParsePositionText(value);
    PositionForm->SetXY(old.x, old.y);
    if (!Confirmed(*PositionForm)) return;
    const ui::PositionValue now{PositionForm->GetX(old.x), PositionForm->GetY(old.y)};
    // A position equal to the old one ends the edit with nothing written.
    if (now == old) return;
    edit.WriteRow(key, ui::PositionText(now.x, now.y));
    // The project is marked modified only when the node's module exists and MoveElementOfPage
    // reports a move. The row text and the code regeneration happen either way.
    const ui::TreeSelection node = edit.Selection();
    if (Module* module = ui::ModuleOfElementNode(GetProject(), node);
        module != nullptr &&
        ui::MoveElementOfPage(*module, title, node.index, QN::Designer::IPoint(now.x, now.y))) {
        // A move by Position reconnects like a drag does, or a port moved off its wire would
        // stay connected until the next click in the editor.
        QN::Editor::RefreshNets(*module);
        edit.SetModified();
    }
    edit.Regenerate();
}

// Returns null when the node has no module or its index is past the end of the handlers. The
// pointer points into module->handlers, so it stays valid only while that vector is unchanged.
QN::Designer::EHandler* SelectedHandler(const ui::TreeSelection& node) {
    Module* module = ui::ModuleOfElementNode(GetProject(), node);
    if (module == nullptr || node.index >= module->handlers.size()) return nullptr;
    return &module->handlers[node.index];
}

void EditTriggers(PropertyEdit& edit, const std::string& key) {
    const ui::TreeSelection node = edit.Selection();
    const QN::Designer::EHandler* handler = SelectedHandler(node);
    if (handler == nullptr) return;
    // The module is not null here because SelectedHandler just found a handler in it. The dialog
    // lists the module's trigger names with the handler's current ones checked.
    TriggersForm->SetEvents(ui::ModuleOfElementNode(GetProject(), node)->GetTriggerNames());
    TriggersForm->SetChecked(handler->triggers);
    if (!Confirmed(*TriggersForm)) return;
    // Found again: the modal loop ran the window's timers meanwhile.
    QN::Designer::EHandler* changed = SelectedHandler(node);
    if (changed == nullptr) return;
    // The accepted choice replaces the handler's triggers. The row then shows their text, and the
    // active editor shows its source again.
    changed->triggers = TriggersForm->GetChecked();
    edit.WriteRow(key, ui::TriggersRowText(changed->triggers));
    edit.SetModified();
    if (TModuleForm* editor = edit.ActiveEditor()) editor->ShowSourceCode();
}

// Unlike SelectedHandler, this looks the text up in the pages' current module, by the node's
// index.
QN::Designer::Text* SelectedText(PropertyEdit& edit, const ui::TreeSelection& node) {
    Module* module = edit.CurrentModule();
    return module == nullptr ? nullptr : ui::TextAtNode(*module, node.index);
}

// Edits the selected Text's lines. After acceptance it refreshes the tree's Texts folder,
// regenerates code and marks the change, and it writes no grid row.
void EditStrings(PropertyEdit& edit) {
    StringsForm->TextMemo->clear();
    const ui::TreeSelection node = edit.Selection();
    const QN::Designer::Text* text = SelectedText(edit, node);
    if (text == nullptr) return;
    StringsForm->SetStrings(text->lines);
    if (!Confirmed(*StringsForm)) return;
    QN::Designer::Text* changed = SelectedText(edit, node);
    if (changed == nullptr) return;
    changed->lines = StringsForm->GetStrings();
    edit.RefreshFolder("Texts");
    edit.Regenerate();
    edit.SetModified();
}

// Only a view: it returns early when there is no current module or when the instance has no
// instantiated module. Each string from PortConnectionRows becomes one PortForm row.
void ShowPortConnections(PropertyEdit& edit) {
    Module* module = edit.CurrentModule();
    if (module == nullptr) return;
    const QN::Designer::Instance& instance = ui::InstanceAtNode(*module, edit.Selection().index);
    const Module* instantiated = instance.GetModule();
    if (instantiated == nullptr) return;
    PortForm->Clear();
    for (const std::string& row : ui::PortConnectionRows(*module, instance, *instantiated))
        PortForm->AddRow(row);
    // A view: nothing typed into it is read back.
    ui::Dialogs().ExecModal(*PortForm);
}

// additionalIncludes is comma text. It is split into one line per entry for the memo, and the
// accepted lines are joined back into comma text for both the module and the row.
void EditAdditionalIncludes(PropertyEdit& edit, const std::string& key) {
    StringsForm->TextMemo->clear();
    if (edit.CurrentModule() == nullptr) return;
    StringsForm->SetStrings(QN::Designer::SplitCommaText(edit.CurrentModule()->additionalIncludes));
    if (!Confirmed(*StringsForm)) return;
    Module* module = edit.CurrentModule();
    if (module == nullptr) return;
    const std::string text = QN::platform::WriteCommaText(StringsForm->GetStrings());
    module->additionalIncludes = text;
    edit.WriteRow(key, text);
    edit.Regenerate();
    edit.SetModified();
}

}  // namespace

// The returned callable reports true only when the user answers Yes.
ui::Confirm PropertyEdit::AskYesNo() {
    return [](const std::string& question) {
        return ui::Dialogs().Ask(question, ui::Buttons::YesNo) == ui::Answer::Yes;
    };
}

// The current module and active editor come from the design pages, not from the tree selection.
Module* PropertyEdit::CurrentModule() const { return around_.pages.CurrentModule(); }

TModuleForm* PropertyEdit::ActiveEditor() const { return around_.pages.ActiveModuleForm(); }

// Only the active module editor regenerates, and with none active this does nothing.
void PropertyEdit::Regenerate() const {
    if (TModuleForm* editor = ActiveEditor()) editor->RegenerateCode();
}

// An edit of a module goes through the edit history, whose saved point then decides the mark;
// one of the project or the designer is a change that no step reverses.
void PropertyEdit::SetModified() const {
    // EditedModule decides from the caption and the selection. A module's row only refreshes the
    // mark; any other row sets the frame's modified flag directly.
    if (ui::EditedModule(Title(), Selection())) around_.frame.ShowModifiedMark();
    else around_.frame.SetModified(true);
}

// The handlers' own writes to rows are not user edits: they raise no strings-changed event.
void PropertyEdit::WriteRow(const std::string& key, const std::string& value) const {
    // The blocker restores the grid's previous blocked state when it goes out of scope, so it is
    // correct even when signals were already blocked.
    const QSignalBlocker blocker(&grid_);
    grid_.SetValues(key, value);
}

void PropertyEdit::Apply(const ui::EditEffects& effects) {
    for (const ui::RowUpdate& row : effects.rows) ApplyRow(row);
    around_.tree.ApplyToSelectedNode(effects);
    if (effects.pageCaption) around_.pages.RenameActivePage(*effects.pageCaption);
    // The palette button is renamed only if a button with the old name exists in the current
    // project category.
    if (effects.paletteRename) {
        const auto& [from, to] = *effects.paletteRename;
        if (QTreeWidgetItem* button =
                around_.palette.FindPaletteItem(ui::kCurrentProjectCategory, from))
            button->setText(0, Q(to));
    }
    // Hiding deletes the module's button. Showing adds one only when no button of that name exists
    // yet, so applying the effect twice still leaves a single button.
    if (effects.paletteButton) {
        const auto& [module, shown] = *effects.paletteButton;
        const char* category = ui::kCurrentProjectCategory;
        if (!shown) around_.palette.DeletePaletteButton(category, module);
        else if (around_.palette.FindPaletteItem(category, module) == nullptr)
            around_.palette.AddPaletteButton(category, module);
    }
    if (effects.modified) SetModified();
    if (effects.showSourceInOpenEditors)
        for (TModuleForm* editor : around_.pages.ModuleForms()) editor->ShowSourceCode();
    if (effects.resizeView)
        if (TModuleForm* editor = around_.pages.ActiveModuleForm()) editor->ResizeView();
    if (effects.regenerate) Regenerate();
    if (effects.showHelpPage) around_.pages.ShowHelpPage();
    // Messages come after the model and view updates, so each dialog opens over a window that is
    // already up to date.
    if (effects.settingsFailed) ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
    if (!effects.warning.empty()) ui::Dialogs().ShowMessage(std::string(), effects.warning);
    // Folders are refreshed last, after every other change to the tree and pages.
    for (const std::string& folder : effects.refreshFolders) around_.tree.RefreshFolder(folder);
}

// Each optional field applies only when it is set. value writes the row without a signal, ellipsis
// switches between the Ellipsis and Simple styles, and readOnly sets that flag.
void PropertyEdit::ApplyRow(const ui::RowUpdate& row) {
    if (row.value) WriteRow(row.key, *row.value);
    if (!row.ellipsis && !row.readOnly) return;
    const ValueListEditor::ItemProp* current = grid_.ItemProps(row.key);
    // If the grid has no props for the key, the style and read-only changes are dropped, though a
    // value has already been written.
    if (current == nullptr) return;
    // The current props are copied so that the fields this update does not touch keep their
    // values.
    ValueListEditor::ItemProp props = *current;
    if (row.ellipsis)
        props.editStyle = *row.ellipsis ? ui::EditStyle::Ellipsis : ui::EditStyle::Simple;
    if (row.readOnly) props.readOnly = *row.readOnly;
    grid_.SetItemProps(row.key, props);
}

void PropertyEdit::RunEllipsisEditor(ui::EllipsisEditor editor, const std::string& key,
                                     const std::string& value) {
    using E = ui::EllipsisEditor;
    switch (editor) {
        case E::None: return;
        case E::ProjectDirectory: return EditProjectDirectory(*this, key, value);
        case E::ImportedPackages:
            // ImportedPackages calls the callback given to SetManagePackages, and does nothing
            // when none was set.
            if (around_.managePackages) around_.managePackages();
            return;
        case E::IncludeDirectories:
        case E::LinkDirectories:
        case E::AdditionalDependencies:
        case E::AdditionalDefines: return EditProjectLists(*this, editor, key);
        case E::DefaultWorkingDirectory: return EditDefaultWorkingDirectory(*this, key, value);
        case E::SettingFolder: return EditSettingFolder(*this, key, value);
        case E::TraceFile: return EditRunFile(*this, true, key, value);
        case E::LogFile: return EditRunFile(*this, false, key, value);
        case E::Position: return EditPosition(*this, Title(), key, value);
        case E::Triggers: return EditTriggers(*this, key);
        case E::Strings: return EditStrings(*this);
        case E::PortConnections: return ShowPortConnections(*this);
        case E::AdditionalIncludes: return EditAdditionalIncludes(*this, key);
    }
}
