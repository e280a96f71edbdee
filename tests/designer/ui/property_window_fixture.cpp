/*
 * Implements the window fixture. StartOnProject builds a project of two open modules in the test's
 * folder and brings the window up on it. Node and Select find and select tree nodes by their
 * texts, and EnterRow, TypeAndEnter, Pick and ClickEllipsis drive the property grid's rows the way
 * key presses and mouse clicks would. The constructor installs ScriptedDialogs as the UI's dialog
 * service, so every modal dialog the grid opens runs the script a test puts in onModal.
 */
#include "property_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "designer/project/orn_project.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/widgets/value_list_editor.h"

namespace QN::testing {

int ScriptedDialogs::ExecModal(QDialog& dialog) {
    // Without a script the dialog falls back to FakeDialogs. With a script, the dialog's object
    // name is recorded and the script's return value becomes the dialog's result.
    if (!onModal) return FakeDialogs::ExecModal(dialog);
    modalDialogs.push_back(dialog.objectName().toStdString());
    return onModal(dialog);
}

PropertyWindowTest::PropertyWindowTest() {
    // get() must come before the move, since own is empty after it. The raw pointer stays valid
    // while Services owns the object.
    auto own = std::make_unique<ScriptedDialogs>();
    scripted = own.get();
    ui::Services().dialogs = std::move(own);
    dialogs = scripted;
}

// The positions are chosen for other tests: net1 starts at (400, 400), where a port can be moved
// onto it, and onTick's trigger "gone" names no port or net.
TMainForm& PropertyWindowTest::StartOnProject() {
    using namespace Designer;
    form = &Start();
    Project& project = GetProject();
    project.name = "demo";
    project.directory = folder.Path() + "/";
    project.storedIn = project.directory;  // as if opened from there: a save goes there
    Module& sub = project.AddModule("sub");
    sub.AddInPort(InPort("clk", "bool", IPoint(16, 32)));
    sub.AddOutPort(OutPort("q", "int", IPoint(160, 32)));
    Module& top = project.AddModule("top");
    top.AddInPort(InPort("in1", "int", IPoint(32, 32)));
    top.AddOutPort(OutPort("out1", "int", IPoint(320, 32)));
    top.AddGPort(GPort("g1", "int", IPoint(320, 96)));
    top.AddInstance(Instance("sub", "sub1", "", IPoint(128, 128)));
    top.wires.emplace_back("net1", IPolyline{IPoint(400, 400), IPoint(480, 400)});
    top.wires.back().type = WireType::Wire;
    top.wires.back().dataType = "int";
    top.AddHandler(EHandler("onTick", IPoint(600, 32), {"in1", "gone"}, ActionType::Handler));
    top.AddFunction(Function("worker", IPoint(600, 96), FunctionType::Fiber));
    top.AddText(Text("hello", IPoint(600, 160), TextType::Comment));
    // The tree is rebuilt and both pages opened after the project is filled in. The modified flag
    // is then cleared, so a test starts unmodified.
    form->Tree().RebuildTree();
    for (const char* name : {"sub", "top"})
        form->Modules().OpenModulePage(project.FindModule(name));
    form->SetModified(false);
    return *form;
}

QTreeWidgetItem* PropertyWindowTest::Node(const std::vector<std::string>& path) const {
    // An empty path returns the project node. At each level the first child whose text matches
    // exactly is taken, and once one level is missing node stays null to the end.
    QTreeWidgetItem* node = form->Tree().ProjectNode();
    for (const std::string& text : path) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; node && i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0).toStdString() == text) next = node->child(i);
        node = next;
    }
    return node;
}

void PropertyWindowTest::Select(const std::vector<std::string>& path) {
    // The ASSERT returns from Select at once when no node matches.
    QTreeWidgetItem* node = path.empty() ? form->Tree().ProjectNode() : Node(path);
    ASSERT_NE(node, nullptr);
    form->Tree().DesignTree->setCurrentItem(node);
}

void PropertyWindowTest::EnterRow(const std::string& key) {
    // FindRow gives a negative row for a key the current page does not show.
    const int row = form->Properties().PropertyList->FindRow(key);
    ASSERT_GE(row, 0) << key;
    form->Properties().PropertyList->SetRow(row);
    // The row's editor is opened through the event loop, so pending events are handled before a
    // test looks for it.
    QApplication::processEvents();
}

void PropertyWindowTest::ClickEllipsis() {
    auto* button = form->Properties().PropertyList->findChild<QToolButton*>("EllipsisButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void PropertyWindowTest::TypeAndEnter(const std::string& text) {
    // The editor in column 1 of the current row may be a QLineEdit itself or a widget holding one.
    QWidget* editor = form->Properties().PropertyList->indexWidget(
        form->Properties().PropertyList->model()->index(form->Properties().PropertyList->Row(), 1));
    ASSERT_NE(editor, nullptr);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    // Typing nothing over the selection would keep it: an empty value is the selection erased.
    if (text.empty()) QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, QString::fromStdString(text));
    QTest::keyClick(line, Qt::Key_Return);
    // The grid handles Enter once its key event is over.
    QApplication::processEvents();
}

void PropertyWindowTest::Pick(const std::string& entry) {
    QWidget* editor = form->Properties().PropertyList->indexWidget(
        form->Properties().PropertyList->model()->index(form->Properties().PropertyList->Row(), 1));
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(QString::fromStdString(entry));
    ASSERT_GE(index, 0) << entry;
    // Qt emits textActivated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand to make the grid apply the pick.
    combo->setCurrentIndex(index);
    emit combo->textActivated(combo->itemText(index));
}

std::string PropertyWindowTest::Row(const std::string& key) const {
    return form->Properties().PropertyList->Values(key);
}

}  // namespace QN::testing
