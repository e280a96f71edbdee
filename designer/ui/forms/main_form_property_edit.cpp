// Property edits: the ellipsis editors, the pick lists that apply at once, and the validation of
// typed values with the renames they carry. What each edit decides lives in logic/property_edit*;
// this file reads the window (page title, row, tree selection), shows the dialogs and applies the
// effects to the tree, the pages, the palette, the grid and the module editors.
#include "designer/ui/forms/main_form.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/file_form.h"
#include "designer/ui/forms/folder_form.h"
#include "designer/ui/forms/list_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/port_grid.h"
#include "designer/ui/forms/position_dialog.h"
#include "designer/ui/forms/strings_form.h"
#include "designer/ui/forms/triggers.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/property_edit_names.h"
#include "designer/ui/logic/property_edit_numbers.h"
#include "designer/ui/logic/property_edit_picks.h"
#include "designer/ui/logic/property_edit_project.h"
#include "designer/ui/logic/property_edit_settings.h"
#include "designer/ui/logic/property_edit_triggers.h"
#include "designer/ui/logic/property_edit_validate.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "platform/comma_text.h"
#include "platform/exception.h"
#include "util/paths.h"
#include "util/registry.h"

using QN::Designer::GetProject;
using QN::Designer::Module;
namespace ui = QN::ui;

namespace {

// The message shown whenever a designer setting cannot be written, both here and in Apply.
constexpr const char* kSettingsFailed =
    "Cannot save new settings. Installation is incorrect.\nReinstall software.";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Yes/No questions of the edits go through the window's dialogs.
ui::Confirm AskYesNo() {
    // The logic functions call this with their question text. It answers true only for Yes.
    return [](const std::string& question) {
        return ui::Dialogs().Ask(question, ui::Buttons::YesNo) == ui::Answer::Yes;
    };
}

// True only when the modal dialog was accepted; any other result counts as cancelled.
bool Confirmed(QDialog& dialog) { return ui::Dialogs().ExecModal(dialog) == QDialog::Accepted; }

// The handlers' own writes to rows are not user edits: they raise no strings-changed event.
void WriteRow(ValueListEditor& grid, const std::string& key, const std::string& value) {
    // The blocker lasts until the function returns, so every signal SetValues would raise is
    // suppressed.
    const QSignalBlocker blocker(&grid);
    grid.SetValues(key, value);
}

// A short-lived helper, made anew in each handler, that ties the window to its property grid. It
// reads the page title and the tree selection for the logic functions, and it applies the effects
// they return.
class PropertyEdit {
public:
    explicit PropertyEdit(TMainForm& form) : form_(form), grid_(*form.PropertyList) {}

    // The title bar caption is the title of the current page, as set by ShowPage.
    std::string Title() const { return form_.Panel9->Caption(); }

    // No selected node leaves selected false. A child node records its index among its siblings
    // and, when there is one, the text of its grandparent. A top-level node records its index
    // among the tree's top-level items instead.
    ui::TreeSelection Selection() const {
        ui::TreeSelection selection;
        QTreeWidgetItem* node = form_.SelectedNode();
        if (node == nullptr) return selection;
        selection.selected = true;
        selection.text = TMainForm::NodeText(node);
        if (QTreeWidgetItem* parent = node->parent()) {
            selection.index = static_cast<std::size_t>(parent->indexOfChild(node));
            if (const QTreeWidgetItem* grandparent = parent->parent())
                selection.grandparent = TMainForm::NodeText(grandparent);
        } else {
            selection.index = static_cast<std::size_t>(form_.DesignTree->indexOfTopLevelItem(node));
        }
        return selection;
    }

    void Regenerate() const {
        // Only the editor in front regenerates; the other open editors are left as they are.
        if (TModuleForm* editor = form_.ActiveModuleForm()) editor->RegenerateCode();
    }

    // The window's share of an edit, in the order the model was changed: names first, so that
    // the editor regenerating at the end finds its module under its new page caption.
    void Apply(const ui::EditEffects& effects) {
        for (const ui::RowUpdate& row : effects.rows) ApplyRow(row);
        QTreeWidgetItem* node = form_.SelectedNode();
        // A new text or image changes only the selected node. The image index is stored as item
        // data and also chosen as the icon, both from the same value.
        if (node != nullptr && effects.nodeText) node->setText(0, Q(*effects.nodeText));
        if (node != nullptr && effects.nodeImage) {
            node->setData(0, Qt::UserRole, *effects.nodeImage);
            node->setIcon(0, ElectricalImage(*effects.nodeImage));
        }
        // Every sibling of the selected node whose text equals the old name is renamed, so all
        // matching nodes in that folder change together.
        if (node != nullptr && node->parent() != nullptr && effects.folderNodesRename) {
            const auto& [from, to] = *effects.folderNodesRename;
            QTreeWidgetItem* folder = node->parent();
            for (int i = 0; i < folder->childCount(); ++i)
                if (TMainForm::NodeText(folder->child(i)) == from)
                    folder->child(i)->setText(0, Q(to));
        }
        // The page rename never touches page 0, as RenameActivePage guards.
        if (effects.pageCaption) RenameActivePage(*effects.pageCaption);
        if (effects.paletteRename) {
            const auto& [from, to] = *effects.paletteRename;
            if (QTreeWidgetItem* button = form_.FindPaletteItem(ui::kCurrentProjectCategory, from))
                button->setText(0, Q(to));
        }
        if (effects.paletteButton) {
            const auto& [module, shown] = *effects.paletteButton;
            const char* category = ui::kCurrentProjectCategory;
            // Hiding deletes the button. Showing adds one only when it is missing, so repeated
            // effects never create duplicates.
            if (!shown) form_.DeletePaletteButton(category, module);
            else if (form_.FindPaletteItem(category, module) == nullptr)
                form_.AddPaletteButton(category, module);
        }
        if (effects.modified) form_.SetModified(true);
        if (effects.showSourceInOpenEditors)
            for (TModuleForm* editor : form_.ModuleForms()) editor->ShowSourceCode();
        if (effects.resizeView)
            if (TModuleForm* editor = form_.ActiveModuleForm()) editor->ResizeView();
        if (effects.regenerate) Regenerate();
        if (effects.showHelpPage) form_.ShowHelpPage();
        if (effects.settingsFailed) ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
        // Folders are refreshed last, after the model and the other views have been brought up to
        // date.
        for (const std::string& folder : effects.refreshFolders) form_.RefreshFolder(folder);
    }

private:
    void ApplyRow(const ui::RowUpdate& row) {
        // The value is written first. Item properties change only when the effect sets an edit
        // style or a read-only flag: the row's properties are then copied, changed and written
        // back. A key the grid does not know keeps its value write and skips the rest.
        if (row.value) WriteRow(grid_, row.key, *row.value);
        if (!row.ellipsis && !row.readOnly) return;
        const ValueListEditor::ItemProp* current = grid_.ItemProps(row.key);
        if (current == nullptr) return;
        ValueListEditor::ItemProp props = *current;
        if (row.ellipsis)
            props.editStyle = *row.ellipsis ? ui::EditStyle::Ellipsis : ui::EditStyle::Simple;
        if (row.readOnly) props.readOnly = *row.readOnly;
        grid_.SetItemProps(row.key, props);
    }

    void RenameActivePage(const std::string& caption) {
        const int index = form_.ModulePages->currentIndex();
        TTabSheet* page = form_.ModulePages->Page(index);
        // An index of 0 or below is never renamed; this covers -1, meaning no current page, and
        // page 0.
        if (index <= 0 || page == nullptr) return;
        page->Caption = caption;
        form_.ModulePages->setTabText(index, Q(caption));
    }

    TMainForm& form_;
    ValueListEditor& grid_;
};

// --- The ellipsis editors, one function each.

void EditProjectDirectory(TMainForm& form, const std::string& key, const std::string& value) {
    const std::string folder = ui::Dialogs().BrowseFolder("Select Directory", value);
    // The logic decides whether the chosen folder is accepted and may ask a question through
    // AskYesNo. An empty optional means the row, the project and the modified flag all stay as
    // they were.
    const auto directory = ui::NewProjectDirectory(GetProject(), folder, AskYesNo());
    if (!directory) return;
    WriteRow(*form.PropertyList, key, *directory);
    GetProject().directory = *directory;
    form.SetModified(true);
}

void EditProjectLists(TMainForm& form, ui::EllipsisEditor row, const std::string& key) {
    // The dialog depends on the row: dependencies use FileForm, defines use ListForm, and the
    // include and link directories use FolderForm. All three exchange the same five list texts.
    TConfigurationListsForm* dialog = row == ui::EllipsisEditor::AdditionalDependencies
                                          ? static_cast<TConfigurationListsForm*>(FileForm)
                                      : row == ui::EllipsisEditor::AdditionalDefines
                                          ? static_cast<TConfigurationListsForm*>(ListForm)
                                          : FolderForm;
    ui::ListTexts texts = ui::ReadProjectLists(GetProject(), row);
    if (!dialog->Execute(texts[0], texts[1], texts[2], texts[3], texts[4])) return;
    // If the dialog is cancelled or the store refuses the lists, nothing is marked modified and
    // the row keeps its text.
    if (!ui::StoreProjectLists(GetProject(), row, texts)) return;
    form.SetModified(true);
    WriteRow(*form.PropertyList, key, ui::ListRowText(texts));
}

void EditDefaultWorkingDirectory(TMainForm& form, const std::string& key,
                                 const std::string& value) {
    const std::string folder = ui::Dialogs().BrowseFolder("Select Folder", value);
    // An empty result, as from a cancelled browse, changes nothing. The row is written before the
    // registry, and a failed registry write only brings up the message.
    if (folder.empty()) return;
    WriteRow(*form.PropertyList, key, folder);
    if (!QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "DefaultDir", folder, true))
        ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
}

// The page shows each folder as it takes effect, and the kernel's libraries follow its headers:
// all folder rows are shown anew.
void EditSettingFolder(TMainForm& form, const std::string& key, const std::string& value) {
    const std::string folder = ui::Dialogs().BrowseFolder("Select Folder", value);
    if (folder.empty()) return;
    if (!ui::WriteSettingFolder(key, folder))
        ui::Dialogs().ShowMessage(std::string(), kSettingsFailed);
    // The designer page is rebuilt from freshly read settings, and every row that uses the folder
    // editor is rewritten, not only the edited key.
    for (const ui::PropertyRow& row : ui::BuildDesignerPage(ui::ReadDesignerSettings()).rows)
        if (ui::ChooseEllipsisEditor("Designer Properties", row.key) ==
            ui::EllipsisEditor::SettingFolder)
            WriteRow(*form.PropertyList, row.key, row.value);
}

void EditRunFile(TMainForm& form, PropertyEdit& edit, bool trace, const std::string& key,
                 const std::string& value) {
    ui::FileDialogOptions options;
    options.title = trace ? "Select Trace File" : "Select Log File";
    options.filter = trace ? "Trace Files (*.trace)|*.trace|All Files (*)|*"
                           : "Log Files (*.log)|*.log|All Files (*)|*";
    options.defaultSuffix = trace ? "trace" : "log";
    const std::string& directory = GetProject().directory;
    // The dialog starts in the project folder when the row is empty. Otherwise it starts at the
    // row's value combined with that folder.
    options.initialDirectory = value.empty() ? directory : QN::util::CombinePath(value, directory);
    // Without a current module, no dialog opens at all.
    if (form.CurrentModule() == nullptr) return;
    const std::string chosen = ui::Dialogs().SaveFile(options);
    // The module is looked up again after the modal dialog rather than kept from before it.
    Module* module = form.CurrentModule();
    if (chosen.empty() || module == nullptr) return;
    // The path is stored relative to the project folder, and the same text goes into the row and
    // into the module's trace or log field.
    const std::string path = QN::util::RelativePath(GetProject().directory, chosen);
    WriteRow(*form.PropertyList, key, path);
    (trace ? module->traceFile : module->logFile) = path;
    form.SetModified(true);
    edit.Regenerate();
}

void EditPosition(TMainForm& form, PropertyEdit& edit, const std::string& title,
                  const std::string& key, const std::string& value) {
    // The old position is parsed from the row text and also given to the dialog's getters, which
    // receive it as their fallback values.
    const ui::PositionValue old = ui::ParsePositionText(value);
    PositionForm->SetXY(old.x, old.y);
    if (!Confirmed(*PositionForm)) return;
    const ui::PositionValue now{PositionForm->GetX(old.x), PositionForm->GetY(old.y)};
    // An unchanged position writes nothing and regenerates nothing.
    if (now == old) return;
    WriteRow(*form.PropertyList, key, ui::PositionText(now.x, now.y));
    const ui::TreeSelection node = edit.Selection();
    // The element is moved only when the node belongs to a module and the move is accepted for
    // this page. The project is marked modified only in that case, while the code is regenerated
    // either way.
    if (Module* module = ui::ModuleOfElementNode(GetProject(), node);
        module != nullptr &&
        ui::MoveElementOfPage(*module, title, node.index, QN::Designer::IPoint(now.x, now.y))) {
        // A move by Position reconnects like a drag does, or a port moved off its wire would
        // stay connected until the next click in the editor.
        QN::Editor::RefreshNets(*module);
        form.SetModified(true);
    }
    edit.Regenerate();
}

// The index is checked against the handler list before a pointer into that vector is returned.
// Because the pointer can go stale when the list changes, callers find the handler again after any
// modal dialog.
QN::Designer::EHandler* SelectedHandler(const ui::TreeSelection& node) {
    Module* module = ui::ModuleOfElementNode(GetProject(), node);
    if (module == nullptr || node.index >= module->handlers.size()) return nullptr;
    return &module->handlers[node.index];
}

void EditTriggers(TMainForm& form, PropertyEdit& edit, const std::string& key) {
    const ui::TreeSelection node = edit.Selection();
    const QN::Designer::EHandler* handler = SelectedHandler(node);
    if (handler == nullptr) return;
    // The module cannot be null here, since SelectedHandler just found a handler for the same
    // node.
    TriggersForm->SetEvents(ui::ModuleOfElementNode(GetProject(), node)->GetTriggerNames());
    TriggersForm->SetChecked(handler->triggers);
    if (!Confirmed(*TriggersForm)) return;
    // Found again: the modal loop ran the window's timers meanwhile.
    QN::Designer::EHandler* changed = SelectedHandler(node);
    if (changed == nullptr) return;
    changed->triggers = TriggersForm->GetChecked();
    WriteRow(*form.PropertyList, key, ui::TriggersRowText(changed->triggers));
    form.SetModified(true);
    if (TModuleForm* editor = form.ActiveModuleForm()) editor->ShowSourceCode();
}

QN::Designer::Text* SelectedText(TMainForm& form, const ui::TreeSelection& node) {
    Module* module = form.CurrentModule();
    // Unlike SelectedHandler, the text is taken from the window's current module by the node's
    // index, not from the node's module.
    return module == nullptr ? nullptr : ui::TextAtNode(*module, node.index);
}

void EditStrings(TMainForm& form, PropertyEdit& edit) {
    // The memo is cleared first, even when no text is selected and the dialog never opens.
    StringsForm->TextMemo->clear();
    const ui::TreeSelection node = edit.Selection();
    const QN::Designer::Text* text = SelectedText(form, node);
    if (text == nullptr) return;
    StringsForm->SetStrings(text->lines);
    if (!Confirmed(*StringsForm)) return;
    QN::Designer::Text* changed = SelectedText(form, node);
    if (changed == nullptr) return;
    changed->lines = StringsForm->GetStrings();
    // The tree's Texts folder is refreshed once the lines change.
    form.RefreshFolder("Texts");
    edit.Regenerate();
    form.SetModified(true);
}

void ShowPortConnections(TMainForm& form, PropertyEdit& edit) {
    Module* module = form.CurrentModule();
    if (module == nullptr) return;
    // The instance is found by the node's index in the current module. An instance whose module
    // cannot be found shows no table.
    const QN::Designer::Instance& instance = ui::InstanceAtNode(*module, edit.Selection().index);
    const Module* instantiated = instance.GetModule();
    if (instantiated == nullptr) return;
    PortForm->Clear();
    for (const std::string& row : ui::PortConnectionRows(*module, instance, *instantiated))
        PortForm->AddRow(row);
    // A view: nothing typed into it is read back.
    ui::Dialogs().ExecModal(*PortForm);
}

void EditAdditionalIncludes(TMainForm& form, PropertyEdit& edit, const std::string& key) {
    // As in EditStrings, the memo is cleared before any early return.
    StringsForm->TextMemo->clear();
    if (form.CurrentModule() == nullptr) return;
    // The comma text is split into one line per entry for the memo. On acceptance the lines are
    // joined back into comma text, and that text goes to the module and the row.
    StringsForm->SetStrings(QN::Designer::SplitCommaText(form.CurrentModule()->additionalIncludes));
    if (!Confirmed(*StringsForm)) return;
    Module* module = form.CurrentModule();
    if (module == nullptr) return;
    const std::string text = QN::platform::WriteCommaText(StringsForm->GetStrings());
    module->additionalIncludes = text;
    WriteRow(*form.PropertyList, key, text);
    edit.Regenerate();
    form.SetModified(true);
}

}  // namespace

void TMainForm::PropertyListEditButtonClick(QObject*) {
    PropertyEdit edit(*this);
    const int row = PropertyList->Row();
    // A negative row means the grid has no current row.
    if (row < 0) return;
    const std::string title = edit.Title();
    const std::string key = PropertyList->Key(row);
    const std::string value = PropertyList->Value(row);
    // A single change scope, named after the key, wraps whichever editor the switch runs.
    const ModulesChangeScope change("Edit " + key);
    using E = ui::EllipsisEditor;
    // The editor is chosen from the page title together with the key, so the same key can act
    // differently on different pages.
    switch (const E editor = ui::ChooseEllipsisEditor(title, key)) {
        case E::None: return;
        case E::ProjectDirectory: return EditProjectDirectory(*this, key, value);
        // Imported packages are edited through the window's package command, with the grid as the
        // sender.
        case E::ImportedPackages: return Packages1Click(PropertyList);
        case E::IncludeDirectories:
        case E::LinkDirectories:
        case E::AdditionalDependencies:
        case E::AdditionalDefines: return EditProjectLists(*this, editor, key);
        case E::DefaultWorkingDirectory: return EditDefaultWorkingDirectory(*this, key, value);
        case E::SettingFolder: return EditSettingFolder(*this, key, value);
        case E::TraceFile: return EditRunFile(*this, edit, true, key, value);
        case E::LogFile: return EditRunFile(*this, edit, false, key, value);
        case E::Position: return EditPosition(*this, edit, title, key, value);
        case E::Triggers: return EditTriggers(*this, edit, key);
        case E::Strings: return EditStrings(*this, edit);
        case E::PortConnections: return ShowPortConnections(*this, edit);
        case E::AdditionalIncludes: return EditAdditionalIncludes(*this, edit, key);
    }
}

void TMainForm::PropertyListStringsChange(QObject*) {
    PropertyEdit edit(*this);
    const int row = PropertyList->Row();
    if (row < 0) return;
    const ui::PickedValue pick{edit.Title(), PropertyList->Key(row), PropertyList->Value(row),
                               edit.Selection()};
    // Only keys that have a pick-list edit go on; pick lists apply as soon as the value changes.
    if (ui::ChoosePickListEdit(pick.title, pick.key) == ui::PickListEdit::None) return;
    const ModulesChangeScope change("Edit " + pick.key);
    ui::EditEffects effects;
    try {
        effects = ui::ApplyPickedValue(GetProject(), pick);
    } catch (...) {
        // If the model refuses, the row is restored before the exception goes on, so the grid does
        // not keep a value the model rejected.
        PropertyList->RestoreCurrentRow();
        throw;
    }
    edit.Apply(effects);
}

void TMainForm::PropertyListValidate(QObject*, int, int, const std::string& KeyName,
                                     const std::string& KeyValue) {
    PropertyEdit edit(*this);
    // The typed edit carries the current modified flag along with the title, key, value and
    // selection.
    const ui::ValidatedEdit typed{edit.Title(), KeyName, KeyValue, edit.Selection(), IsModified()};
    const ModulesChangeScope change("Edit " + KeyName);
    ui::EditEffects effects;
    try {
        effects = ui::ValidateProperty(GetProject(), typed, AskYesNo());
    } catch (...) {
        PropertyList->RestoreCurrentRow();
        throw;
    }
    // When the logic asks for the row to be restored, the edit stops there and none of its effects
    // are applied.
    if (effects.restoreRow) {
        PropertyList->RestoreCurrentRow();
        return;
    }
    edit.Apply(effects);
}

void TMainForm::PropertyListKeyPress(QObject* Sender, char& Key) {
    // Only Enter (character 13) triggers validation, with column 1 and the current row's key and
    // value.
    if (Key != 13) return;
    const int row = PropertyList->Row();
    if (row < 0) return;
    PropertyListValidate(Sender, 1, row, PropertyList->Key(row), PropertyList->Value(row));
}

// The test of an element's name: the identifier characters, and nothing it would become in the
// generated files breaks. A refusal restores the row first.
bool TMainForm::CheckName(const std::string& name) {
    // A name passes only when it has no reserved identifier characters and the logic finds it
    // usable against the project's name.
    if (!ui::ContainsReserved(name, ui::ReservedSet::Identifier) &&
        ui::IsUsableName(name, GetProject().name))
        return true;
    PropertyList->RestoreCurrentRow();
    // The thrown message comes from NotAValidName.
    throw QN::Exception(ui::NotAValidName(name));
}
