/*
 * Drives the module form through real widget events. Tool buttons and clicks on the view add ports
 * and wires, and Delete asks through the fixture's dialogs before removing the selection. On the
 * Header and Source pages, generated code keeps the user's lines through page changes and a save.
 * Deleting a marker line keeps the user code and shows a damage indicator, Ctrl+F6 swaps header
 * and source, and the view's size follows the module's page counts. ModuleFormTest opens a new
 * module on a project in a temporary folder and clears the modified flag, so every IsModified
 * check sees only the test's own edits.
 */
#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/title_bar.h"
#include "platform/text_file.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

namespace QN::testing {
namespace {

using Designer::GetProject;
using Designer::IPoint;

// The designer started on a saved empty project in a temporary folder, with a new module open.
class ModuleFormTest : public UiTest {
protected:
    // Both are set in SetUp. If no module form opens, the fatal assertion there stops the test
    // before its body runs.
    TMainForm* main = nullptr;
    TModuleForm* editor = nullptr;

    void SetUp() override {
        SetSetting("DefaultDir", folder.Path());
        main = &Start();
        main->Modules().NewModuleBtnClick(nullptr);
        editor = main->Pages().ActiveModuleForm();
        ASSERT_NE(editor, nullptr);
        // Creating the module may itself mark the project modified, so the flag is cleared here
        // and later checks see only the test's own actions.
        main->SetModified(false);
    }
    Designer::Module& M() { return *editor->CurrentModule(); }

    // Every tab whose caption matches becomes current in turn. Processing events afterwards lets
    // the page-change handlers run before the test reads any text or module field.
    void ShowPage(const char* caption) {
        for (int i = 0; i < editor->ModulePages->count(); ++i)
            if (editor->ModulePages->tabText(i) == caption) editor->ModulePages->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    // Puts a line right after the header's user-code start marker, as a user types it.
    void TypeUserLine(QPlainTextEdit* edit, const QString& line) {
        // Looks for a line equal to the marker, not one merely containing it. If there is none,
        // the assertion ends the helper with a failure.
        QTextBlock block = edit->document()->firstBlock();
        while (block.isValid() && block.text() != Designer::kUserCodeBegin) block = block.next();
        ASSERT_TRUE(block.isValid());
        QTextCursor cursor(block);
        // Pressing Return at the end of the marker line opens a new line just after it. The typed
        // text therefore reaches the module's user code as a leading newline followed by the line.
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit->setTextCursor(cursor);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, line);
    }
    // Finds the block whose whole text matches. BlockUnderCursor also selects the line break
    // before it, so removing the selection takes the line out entirely instead of leaving an empty
    // line.
    void DeleteLine(QPlainTextEdit* edit, const char* text) {
        QTextBlock block = edit->document()->firstBlock();
        while (block.isValid() && block.text() != text) block = block.next();
        ASSERT_TRUE(block.isValid());
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
    }
};

TEST_F(ModuleFormTest, InputToolClickAddsSelectsAndShowsThePortThenReturnsToArrow) {
    QTest::mouseClick(editor->NewInportBtn, Qt::LeftButton);
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::InsertInPort);
    EXPECT_EQ(editor->MouseStateText(), "Mouse: Insert Input Port");
    // The click at (23,40) snaps to the nearest grid point, which is (16,48) on the 16-pixel grid.
    QTest::mouseClick(editor->ModuleView, Qt::LeftButton, {}, QPoint(23, 40));

    ASSERT_EQ(M().inPorts.size(), 1u);
    EXPECT_EQ(M().inPorts[0].name, "in1");
    EXPECT_EQ(M().inPorts[0].position, IPoint(16, 48));
    ASSERT_EQ(editor->Selection.size(), 1u);
    EXPECT_EQ(editor->Selection[0], &M().inPorts[0]);
    EXPECT_EQ(main->Properties().Panel9->Caption(), "Port Properties");
    EXPECT_TRUE(main->IsModified());
    // An insert tool places one port and then hands control back to the arrow.
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::Arrow);
    EXPECT_TRUE(editor->ArrowBtn->isChecked());
    // The toolbar state is refreshed explicitly before the Delete and Copy buttons are read.
    editor->UpdateToolbar();
    EXPECT_TRUE(editor->DeleteBtn->isEnabled());
    EXPECT_TRUE(editor->CopyBtn->isEnabled());
}

TEST_F(ModuleFormTest, EscapeWithAnInsertToolReturnsToTheArrow) {
    QTest::mouseClick(editor->NewTextBtn, Qt::LeftButton);
    ASSERT_EQ(editor->MouseState, QN::Editor::MouseState::InsertText);
    // The window's key hook offers every key at the focus widget, whichever it is.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::Arrow);
    EXPECT_TRUE(editor->ArrowBtn->isChecked());
}

TEST_F(ModuleFormTest, WireDrawnWithClicksAndRightButtonJoinsTwoPorts) {
    M().AddInPort(Designer::InPort("a", "int", {32, 32}));
    M().AddOutPort(Designer::OutPort("b", "int", {160, 96}));
    QTest::mouseClick(editor->NewWireBtn, Qt::LeftButton);
    QTest::mouseClick(editor->ModuleView, Qt::LeftButton, {}, QPoint(32, 32));
    QTest::mouseClick(editor->ModuleView, Qt::LeftButton, {}, QPoint(160, 96));
    // The right click ends the wire. Unlike the port tool, the wire tool stays active afterwards.
    QTest::mouseClick(editor->ModuleView, Qt::RightButton, {}, QPoint(300, 300));
    ASSERT_EQ(M().wires.size(), 1u);
    EXPECT_EQ(M().wires[0].points.size(), 3u);
    EXPECT_EQ(main->Properties().Panel9->Caption(), "Wire Properties");
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::InsertWire);
}

TEST_F(ModuleFormTest, DeleteAsksAndRemovesTheSelection) {
    M().AddInPort(Designer::InPort("a", "int", {32, 32}));
    M().AddInPort(Designer::InPort("b", "int", {32, 96}));
    // Both ports are selected, in reverse order, so deleting does not depend on the order of the
    // selection.
    editor->Selection = {&M().inPorts[1], &M().inPorts[0]};
    editor->UpdateToolbar();
    // The answer is queued before the click, because the question is asked synchronously during
    // the delete.
    dialogs->answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(editor->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs->Of("ask"),
              std::vector<std::string>{"Do you want to delete selected objects?"});
    EXPECT_TRUE(M().inPorts.empty());
    EXPECT_TRUE(main->IsModified());
}

TEST_F(ModuleFormTest, CodePagesShowGeneratedTextAndKeepUserCodeThroughASave) {
    ShowPage("Header");
    // The generated header declares the module's class as deriving from ORN::Module.
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(QString::fromStdString(M().name) +
                                                           " : public ORN::Module"));
    TypeUserLine(editor->HeaderEdit, "int counter;");
    EXPECT_TRUE(main->IsModified());
    // rfind with position 0 returning 0 means the user code starts with the typed line.
    EXPECT_EQ(M().headerUserCode.rfind("\nint counter;\n", 0), 0u);

    ShowPage("Source");
    TypeUserLine(editor->SourceEdit, "// kept");
    EXPECT_EQ(M().sourceUserCode.rfind("\n// kept", 0), 0u);

    // Leaving and coming back regenerates the text with the user code inside the region.
    ShowPage("Module View");
    ShowPage("Header");
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains("\nint counter;\n"));

    // Saving writes the module's .h and .cpp files into the project's directory, each with the
    // user line on a line of its own.
    GetProject().Save();
    const auto header = platform::ReadTextLines(GetProject().directory + M().name + ".h");
    ASSERT_TRUE(header);
    EXPECT_NE(std::find(header->begin(), header->end(), "int counter;"), header->end());
    const auto source = platform::ReadTextLines(GetProject().directory + M().name + ".cpp");
    ASSERT_TRUE(source);
    EXPECT_NE(std::find(source->begin(), source->end(), "// kept"), source->end());
}

TEST_F(ModuleFormTest, DeletingAMarkerLineKeepsTheUserCodeAndShowsTheDamage) {
    ShowPage("Header");
    TypeUserLine(editor->HeaderEdit, "int counter;");
    const std::string typed = M().headerUserCode;
    ASSERT_EQ(typed.rfind("\nint counter;", 0), 0u);
    // Removing the end marker leaves the region unclosed, so the typed code must not be lost or
    // cut off.
    DeleteLine(editor->HeaderEdit, Designer::kUserCodeEnd);
    EXPECT_EQ(M().headerUserCode, typed);
    EXPECT_FALSE(editor->HeaderDamage->isHidden());
    ShowPage("Module View");  // leaving the page stores the damaged text: still kept
    EXPECT_EQ(M().headerUserCode, typed);
    ShowPage("Header");
    // Coming back regenerates the text, which puts the marker back and hides the damage indicator
    // again.
    EXPECT_TRUE(editor->HeaderDamage->isHidden());
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(Designer::kUserCodeEnd));
}

TEST_F(ModuleFormTest, CtrlF6SwapsHeaderAndSource) {
    ShowPage("Header");
    QTest::keyClick(editor->HeaderEdit, Qt::Key_F6, Qt::ControlModifier);
    // Ctrl+F6 pressed in the header switches to the Source sheet, and pressed in the source it
    // switches back to the Header sheet.
    EXPECT_EQ(editor->ModulePages->currentWidget(), editor->CppSheet);
    QTest::keyClick(editor->SourceEdit, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(editor->ModulePages->currentWidget(), editor->HppSheet);
}

TEST_F(ModuleFormTest, PagesAndThePageSizeOfTheView) {
    ASSERT_EQ(editor->ModulePages->count(), 5);
    const char* captions[] = {"Module View", "Instance View", "Header", "Source", "Documentation"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(editor->ModulePages->tabText(i), captions[i]);
    // The Documentation tab exists but is hidden on a new module.
    EXPECT_FALSE(editor->ModulePages->isTabVisible(4));
    // A single page is 1500 by 1125 pixels, so 2 by 3 pages give 3000 by 3375.
    EXPECT_EQ(editor->ModuleView->size(), QSize(1500, 1125));
    M().pageWidth = 2;
    M().pageHeight = 3;
    editor->ResizeView();
    EXPECT_EQ(editor->ModuleView->size(), QSize(3000, 3375));
    const char* buttons[] = {"ArrowBtn",   "NewInportBtn",   "NewOutportBtn", "NewGPortBtn",
                             "NewWireBtn", "NewHandlerBtn",  "NewFiberBtn",   "NewThreadBtn",
                             "NewTextBtn", "NewInstanceBtn", "CopyBtn",       "DeleteBtn",
                             "RedrawBtn"};
    // The buttons are looked up by object name, so a renamed button fails this check.
    for (const char* name : buttons)
        EXPECT_NE(editor->findChild<QToolButton*>(name), nullptr) << name;
}

}  // namespace
}  // namespace QN::testing
