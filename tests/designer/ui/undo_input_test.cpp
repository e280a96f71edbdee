// Undo and redo through the keys, after edits made as a user makes them: each edit taken back
// and repeated gives the module's file image byte for byte as it was before and after it.
#include "property_window_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/editor/module_image.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/module_view.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace QN::testing {
namespace {

using Editor::CaptureModule;
using Editor::ModuleImage;

}  // namespace
}  // namespace QN::testing

namespace QN::Editor {
// Which parts differ, not the bytes.
void PrintTo(const ModuleImage& image, std::ostream* out) {
    *out << "file of " << image.file.size() << " bytes, user code of "
         << image.headerUserCode.size() << " + " << image.sourceUserCode.size() << " bytes, centre "
         << image.symbolCentreX;
}
}  // namespace QN::Editor

namespace QN::testing {
namespace {

class UndoInput : public PropertyWindowTest {
protected:
    void SetUp() override {
        StartOnProject();
        Select({"top"});  // its page comes to the front
        editor = form->Pages().ActiveModuleForm();
        ASSERT_NE(editor, nullptr);
        view = editor->ModuleView;
        Settle(250);
    }

    Designer::Module& Top() {
        return *Designer::GetProject().FindModule(editor->CurrentModule()->name);
    }
    ModuleImage Image() { return CaptureModule(*editor->CurrentModule()); }

    // Keys go to the window with the focus in the tree, where no text field takes them.
    void Keys(int key, Qt::KeyboardModifiers modifiers) {
        form->Tree().DesignTree->setFocus();
        QTest::keyClick(form, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    void Undo() { Keys(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void RedoY() { Keys(Qt::Key_Y, Qt::ControlModifier); }

    // A rubber band around the points of the diagram from a to b.
    void Band(QPoint a, QPoint b) {
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
        Settle(250);  // the window's tick enables the editor's buttons
    }

    std::string UndoText() const {
        return form->findChild<EditCommands*>()->Undo1->text().toStdString();
    }
    std::string RedoText() const {
        return form->findChild<EditCommands*>()->Redo1->text().toStdString();
    }

    TModuleForm* editor = nullptr;
    ModuleDiagramView* view = nullptr;
};

TEST_F(UndoInput, EachEditIsUndoneAndRedoneByteForByte) {
    struct Edit {
        std::string change;
        std::function<void()> make;
    };
    const std::vector<Edit> edits = {
        {"Insert Input Port",
         [&] {
             ClickAt(editor->NewInportBtn);
             ClickAt(view, QPoint(800, 304));
         }},
        {"Insert Wire",
         [&] {
             ClickAt(editor->NewWireBtn);
             ClickAt(view, QPoint(32, 32));
             ClickAt(view, QPoint(96, 240));
             ClickAt(view, QPoint(96, 240), Qt::RightButton);
         }},
        {"Move Object",
         [&] {
             Band(QPoint(16, 16), QPoint(48, 48));
             QTest::mousePress(view, Qt::LeftButton, {}, QPoint(32, 32));
             QTest::mouseMove(view, QPoint(64, 48));
             QTest::mouseMove(view, QPoint(96, 80));
             QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(96, 80));
         }},
        {"Delete 3 Objects",
         [&] {
             Band(QPoint(300, 16), QPoint(336, 112));  // out1 and g1
             Band(QPoint(24, 24), QPoint(40, 40));
             QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 16));
             QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, QPoint(336, 112));
             Settle(250);
             ASSERT_EQ(editor->Selection.size(), 3u);
             dialogs->answers.push_back(ui::Answer::Yes);
             ClickAt(editor->DeleteBtn);
         }},
        {"Copy Object",
         [&] {
             Band(QPoint(16, 16), QPoint(48, 48));
             ClickAt(editor->CopyBtn);
         }},
        {"Edit Data Type",
         [&] {
             Select({"top", "Ports", "in1"});
             EnterRow("Data Type");
             TypeAndEnter("double");
         }},
        {"Edit Name",
         [&] {
             Select({"top", "Instances", "sub1"});
             EnterRow("Name");
             TypeAndEnter("inner");
             // The rename follows into the user code, and the undo takes it back there too.
             ASSERT_NE(Top().sourceUserCode.find("inner.Reset();"), std::string::npos);
         }},
        {"Delete net1",
         [&] {
             Select({"top", "Wires", "net1"});
             dialogs->answers.push_back(ui::Answer::Yes);
             ClickAt(form->Modules().DeleteBtn);
         }},
    };
    Top().sourceUserCode = "\n\tsub1.Reset();  // the instance by name\n";
    editor->ShowSourceCode();
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.change);
        const ModuleImage before = Image();
        edit.make();
        Settle(250);  // the window's tick names the change in the menu
        const ModuleImage after = Image();
        ASSERT_NE(after, before);
        EXPECT_EQ(UndoText(), "Undo " + edit.change);
        form->SetModified(false);

        Undo();
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(form->IsModified());
        EXPECT_TRUE(editor->Selection.empty());
        EXPECT_EQ(RedoText(), "Redo " + edit.change);
        Redo();
        EXPECT_EQ(Image(), after);
        Undo();
        RedoY();
        EXPECT_EQ(Image(), after);
        Undo();
        EXPECT_EQ(Image(), before);
    }
    // The tree shows what the undos restored.
    EXPECT_NE(Node({"top", "Wires", "net1"}), nullptr);
    EXPECT_NE(Node({"top", "Instances", "sub1"}), nullptr);
    EXPECT_EQ(Node({"top", "Instances", "inner"}), nullptr);
}

// Ctrl+Z while a drag is under way takes back the move made so far, as a step of its own; the
// release that follows moves nothing, and the next edit is undone alone.
TEST_F(UndoInput, UndoDuringADragTakesTheMoveBack) {
    const ModuleImage start = Image();
    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 304));
    const ModuleImage inserted = Image();
    Band(QPoint(16, 16), QPoint(48, 48));
    ASSERT_EQ(editor->Selection.size(), 1u);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(32, 32));
    QTest::mouseMove(view, QPoint(64, 48));
    ASSERT_NE(Image(), inserted);
    Undo();  // the button still held
    EXPECT_EQ(Image(), inserted);
    Settle(250);
    EXPECT_EQ(UndoText(), "Undo Insert Input Port");
    EXPECT_EQ(RedoText(), "Redo Move Object");
    QTest::mouseMove(view, QPoint(96, 80));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(96, 80));
    Settle(250);
    EXPECT_EQ(Image(), inserted);

    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 600));
    Settle(250);
    Undo();
    EXPECT_EQ(Image(), inserted);
    Undo();
    EXPECT_EQ(Image(), start);
}

// Code typed after a rename that followed into it stays through the rename's undo; the diagram
// goes back.
TEST_F(UndoInput, CodeTypedAfterARenameStaysThroughItsUndo) {
    Top().sourceUserCode = "\n\tsub1.Reset();\n";
    editor->ShowSourceCode();
    Select({"top", "Instances", "sub1"});
    EnterRow("Name");
    TypeAndEnter("inner");
    Settle(250);
    QPlainTextEdit* code = editor->SourceEdit;
    QTextCursor cursor = code->document()->find("inner.Reset();");
    ASSERT_FALSE(cursor.isNull());
    cursor.movePosition(QTextCursor::EndOfBlock);
    code->setFocus();
    code->setTextCursor(cursor);
    QTest::keyClicks(code, "  // typed");
    ASSERT_EQ(Top().sourceUserCode, "\n\tinner.Reset();  // typed\n");
    Undo();
    EXPECT_NE(Top().FindInstance("sub1"), nullptr);
    EXPECT_EQ(Top().sourceUserCode, "\n\tinner.Reset();  // typed\n");
    EXPECT_TRUE(code->toPlainText().contains("inner.Reset();  // typed"));
}

// A hundred steps are kept: the hundred and first change back is the first edit's, which stays.
TEST_F(UndoInput, UndoStopsAtTheLimitOfSteps) {
    ClickAt(editor->NewTextBtn);
    // Ctrl keeps the tool for the next click.
    ClickAt(view, QPoint(800, 32), Qt::LeftButton, Qt::ControlModifier);
    const ModuleImage first = Image();
    for (int i = 1; i <= 100; ++i)
        ClickAt(view, QPoint(800 + 32 * (i % 10), 32 + 32 * (i / 10)), Qt::LeftButton,
                Qt::ControlModifier);
    Settle(250);
    EXPECT_EQ(Top().texts.size(), 102u);
    for (int i = 0; i < 100; ++i) Undo();
    EXPECT_EQ(Image(), first);
    Settle(250);
    EXPECT_EQ(UndoText(), "Undo");
    EXPECT_FALSE(form->findChild<EditCommands*>()->Undo1->isEnabled());
    Undo();
    EXPECT_EQ(Image(), first);
}

// The save stamps the times of the module's generated files into the module; they describe the
// files on disk, which an undo does not touch, so they stay as the save left them.
TEST_F(UndoInput, ASaveKeepsTheHistory) {
    const ModuleImage before = Image();
    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 304));
    const ModuleImage after = Image();
    Keys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(form->IsModified());
    const Designer::Module& saved = *editor->CurrentModule();
    ASSERT_NE(CaptureModule(saved), after);
    // An image with the times of the files as saved.
    auto withSavedTimes = [&](const ModuleImage& image) {
        Designer::Module m = Editor::ModuleFromImage(image);
        m.headerTime = saved.headerTime;
        m.sourceTime = saved.sourceTime;
        return CaptureModule(m);
    };
    const ModuleImage savedBefore = withSavedTimes(before);
    const ModuleImage savedAfter = withSavedTimes(after);
    Settle(250);
    EXPECT_EQ(UndoText(), "Undo Insert Input Port");
    Undo();
    EXPECT_EQ(Image(), savedBefore);
    EXPECT_TRUE(form->IsModified());  // the file on disk holds the port
    Redo();
    EXPECT_EQ(Image(), savedAfter);
}

// A module renamed keeps its history under the new name and no undo brings the old name back;
// a new project starts with none.
TEST_F(UndoInput, HistoryFollowsARenameAndEndsWithTheProject) {
    const ModuleImage before = Image();
    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 304));
    Select({"top"});
    EnterRow("Name");
    TypeAndEnter("main");
    ASSERT_EQ(editor->CurrentModule()->name, "main");
    Settle(250);
    EXPECT_EQ(UndoText(), "Undo Insert Input Port");
    Undo();
    Designer::Module restored = Editor::ModuleFromImage(before);
    Designer::FollowModuleRename(restored, "top", "main");
    EXPECT_EQ(Image(), CaptureModule(restored));
    EXPECT_EQ(editor->CurrentModule()->name, "main");

    Redo();
    dialogs->answers.push_back(ui::Answer::No);  // the unsaved changes are dropped
    Keys(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(QN::Editor::TheEditHistory()->UndoCount("main"), 0u);
    EXPECT_EQ(QN::Editor::TheEditHistory()->RedoCount("main"), 0u);
}

// With the focus in a code page, the keys undo its typing; the diagram's change stays.
TEST_F(UndoInput, CodePagesKeepTheirOwnUndo) {
    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 304));
    const ModuleImage after = Image();
    editor->ModulePages->setCurrentWidget(editor->HppSheet);
    Settle();
    QPlainTextEdit* code = editor->HeaderEdit;
    const QString text = code->toPlainText();
    code->setFocus();
    code->moveCursor(QTextCursor::Start);
    QTest::keyClicks(code, "// typed");
    ASSERT_NE(code->toPlainText(), text);
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(code->toPlainText(), text);
    EXPECT_EQ(Image().file, after.file);
}

}  // namespace
}  // namespace QN::testing
