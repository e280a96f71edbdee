/*
 * Builds the property inspector, a title bar over a grid of rows, and sends the grid's four
 * signals to the panel's handlers, each wrapped by Guarded. The Show methods pass a model element
 * to a page builder and display the resulting title and rows. Title and Shows read the caption
 * back later, so the caption is what tells which page is up. Each row edit builds a short-lived
 * PropertyEdit over the grid, the caption and the shared neighbours. It opens a ModulesChangeScope
 * named after the row's key, asks the logic layer for the effects and has the PropertyEdit apply
 * them.
 */
#include "designer/ui/forms/property_panel.h"

#include "designer/project/orn_project.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/property_panel_edits.h"
#include "designer/ui/logic/property_edit_names.h"
#include "designer/ui/logic/property_edit_numbers.h"
#include "designer/ui/logic/property_edit_picks.h"
#include "designer/ui/logic/property_edit_targets.h"
#include "designer/ui/logic/property_edit_validate.h"
#include "designer/ui/logic/property_page.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "platform/exception.h"

#include <QVBoxLayout>

using QN::Designer::GetProject;
using QN::ui::Guarded;
namespace ui = QN::ui;

PropertyPanel::PropertyPanel(QWidget* parent, MainFrame& frame, DesignPages& pages,
                             Palette& palette, EditedTree& tree)
    : neighbours_{frame, pages, palette, tree, {}} {
    // Panel8 is parented to the given widget, and the title bar and grid are its children, so Qt
    // ownership deletes them along with it.
    Panel8 = new QWidget(parent);
    Panel8->setObjectName("Panel8");
    Panel8->setMinimumHeight(150);
    auto* inspector = new QVBoxLayout(Panel8);
    // Zero margins and spacing make the title bar sit directly on top of the grid.
    inspector->setContentsMargins(0, 0, 0, 0);
    inspector->setSpacing(0);
    Panel9 = new TitleBar("Properties", Panel8);
    Panel9->setObjectName("Panel9");
    inspector->addWidget(Panel9);
    PropertyList = new ValueListEditor(Panel8);
    PropertyList->setObjectName("PropertyList");
    inspector->addWidget(PropertyList);

    // Every connection uses the grid as its context object, so it is dropped when the grid is
    // destroyed.
    QObject::connect(PropertyList, &ValueListEditor::EditButtonClick, PropertyList,
                     Guarded([this] { PropertyListEditButtonClick(PropertyList); }));
    QObject::connect(PropertyList, &ValueListEditor::StringsChange, PropertyList,
                     Guarded([this] { PropertyListStringsChange(PropertyList); }));
    QObject::connect(
        PropertyList, &ValueListEditor::Validate, PropertyList,
        Guarded([this](int col, int row, const std::string& key, const std::string& value) {
            PropertyListValidate(PropertyList, col, row, key, value);
        }));
    // The signal carries a pointer to the key character, and it is dereferenced into the handler's
    // reference parameter, so a write through Key lands in the signal's own char.
    QObject::connect(PropertyList, &ValueListEditor::KeyPress, PropertyList,
                     Guarded([this](char* key) { PropertyListKeyPress(PropertyList, *key); }));
}

std::string PropertyPanel::Title() const { return Panel9->Caption(); }

bool PropertyPanel::Shows(const std::string& title, const std::string& name) const {
    // A match needs both the caption and the value of the row keyed Name.
    return Panel9->Caption() == title && PropertyList->Values("Name") == name;
}

void PropertyPanel::Clear() {
    Panel9->SetCaption("Properties");
    PropertyList->ClearRows();
}

void PropertyPanel::SetRowIfShown(const std::string& title, const std::string& key,
                                  const std::string& value) {
    // An update meant for a page that is not on screen is dropped, rather than written into
    // another page's row that has the same key.
    if (Panel9->Caption() == title) PropertyList->SetValues(key, value);
}

// Each builder decides its rows in logic/property_page; the grid shows them.
void PropertyPanel::ShowPage(const QN::ui::PropertyPage& page) {
    Panel9->SetCaption(page.title);
    PropertyList->ShowPage(page);
}

void PropertyPanel::ShowDesignerProperties() {
    ShowPage(ui::BuildDesignerPage(ui::ReadDesignerSettings()));
}

void PropertyPanel::ShowProjectProperties() { ShowPage(ui::BuildProjectPage(GetProject())); }

void PropertyPanel::ShowModuleProperties(const std::string& moduleName) {
    ShowPage(ui::BuildModulePage(GetProject().FindModule(moduleName)));
}

void PropertyPanel::ShowPortProperties(const QN::Designer::PortBase* port) {
    ShowPage(ui::BuildPortPage(port));
}

void PropertyPanel::ShowInstanceProperties(const QN::Designer::Instance* instance) {
    ShowPage(ui::BuildInstancePage(instance));
}

void PropertyPanel::ShowWireProperties(const QN::Designer::Wire* wire) {
    ShowPage(ui::BuildWirePage(wire));
}

void PropertyPanel::ShowHandlerProperties(const QN::Designer::EHandler* handler) {
    ShowPage(ui::BuildHandlerPage(handler));
}

void PropertyPanel::ShowFunctionProperties(const QN::Designer::Function* function) {
    ShowPage(ui::BuildFunctionPage(function));
}

void PropertyPanel::ShowTextProperties(const QN::Designer::Text* text) {
    ShowPage(ui::BuildTextPage(text));
}

void PropertyPanel::PropertyListEditButtonClick(QObject*) {
    // A negative Row means the grid has no current row, and the edit is then discarded unused.
    PropertyEdit edit(*PropertyList, Title(), neighbours_);
    const int row = PropertyList->Row();
    if (row < 0) return;
    const std::string key = PropertyList->Key(row);
    // The scope is held until return, so it spans the whole dialog and its effects. Its name is
    // the key, as in "Edit Position", and its reach comes from the caption and the tree selection.
    const QN::Editor::ModulesChangeScope change("Edit " + key,
                                                ui::EditReach(edit.Title(), edit.Selection()));
    edit.RunEllipsisEditor(ui::ChooseEllipsisEditor(edit.Title(), key), key,
                           PropertyList->Value(row));
}

void PropertyPanel::PropertyListStringsChange(QObject*) {
    PropertyEdit edit(*PropertyList, Title(), neighbours_);
    const int row = PropertyList->Row();
    if (row < 0) return;
    const ui::PickedValue pick{edit.Title(), PropertyList->Key(row), PropertyList->Value(row),
                               edit.Selection()};
    // For rows whose pick-list kind is None, no scope is opened and nothing is applied.
    if (ui::ChoosePickListEdit(pick.title, pick.key) == ui::PickListEdit::None) return;
    const QN::Editor::ModulesChangeScope change("Edit " + pick.key,
                                                ui::EditReach(pick.title, pick.node));
    ui::EditEffects effects;
    // If applying the pick throws, the current row is restored before the exception goes on, so
    // the grid does not keep a value the model did not take.
    try {
        effects = ui::ApplyPickedValue(GetProject(), pick);
    } catch (...) {
        PropertyList->RestoreCurrentRow();
        throw;
    }
    edit.Apply(effects);
}

void PropertyPanel::PropertyListValidate(QObject*, int, int, const std::string& KeyName,
                                         const std::string& KeyValue) {
    PropertyEdit edit(*PropertyList, Title(), neighbours_);
    // The frame's modified flag is read before this edit changes anything, so the validator sees
    // the earlier state.
    const ui::ValidatedEdit typed{edit.Title(), KeyName, KeyValue, edit.Selection(),
                                  neighbours_.frame.IsModified()};
    QN::Editor::ModulesChangeScope change("Edit " + KeyName,
                                          ui::EditReach(typed.title, typed.node));
    ui::EditEffects effects;
    try {
        effects = ui::ValidateProperty(GetProject(), typed, PropertyEdit::AskYesNo());
    } catch (...) {
        PropertyList->RestoreCurrentRow();
        throw;
    }
    // With restoreRow set, the typed value goes back in the grid and none of the other effects are
    // applied.
    if (effects.restoreRow) {
        PropertyList->RestoreCurrentRow();
        return;
    }
    edit.Apply(effects);
}

void PropertyPanel::PropertyListKeyPress(QObject* Sender, char& Key) {
    // Only character 13 (Enter) commits. It validates the current row as if column 1 had been
    // edited, with that row's key and value.
    if (Key != 13) return;
    const int row = PropertyList->Row();
    if (row < 0) return;
    PropertyListValidate(Sender, 1, row, PropertyList->Key(row), PropertyList->Value(row));
}
