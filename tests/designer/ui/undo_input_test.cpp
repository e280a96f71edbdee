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
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/widgets/module_view.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>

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
        SettleTick();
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
        SettleTick();  // the window's tick enables the editor's buttons
    }

    std::string UndoText() const {
        return form->findChild<EditCommands*>()->Undo1->text().toStdString();
    }
    std::string RedoText() const {
        return form->findChild<EditCommands*>()->Redo1->text().toStdString();
    }

    void InsertPort(QPoint at = QPoint(800, 304)) {
        ClickAt(editor->NewInportBtn);
        ClickAt(view, at);
    }

    // The caption's "*" and the mark the close and open commands ask.
    bool Marked() const {
        const bool caption = form->windowTitle().endsWith('*');
        EXPECT_EQ(caption, form->IsModified());
        return caption;
    }

    // The caret at the end of the code page's first line of user code (the line after the
    // region's start marker), where typing goes into the module.
    static void CaretInRegion(QPlainTextEdit* code) {
        QTextCursor cursor = code->document()->find("#pragma region ORN User Code");
        ASSERT_FALSE(cursor.isNull());
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.movePosition(QTextCursor::EndOfBlock);
        code->setTextCursor(cursor);
    }

    // Types text into the source page at the end of the line that holds found (in the user
    // code), as a user does, with the source page in front.
    void TypeIntoSource(const QString& found, const QString& text) {
        ShowPage(editor->CppSheet);
        QPlainTextEdit* code = editor->SourceEdit;
        QTextCursor cursor = code->document()->find(found);
        ASSERT_FALSE(cursor.isNull()) << found.toStdString();
        cursor.movePosition(QTextCursor::EndOfBlock);
        code->setFocus();
        code->setTextCursor(cursor);
        QTest::keyClicks(code, text);
        Settle();
    }

    // The module page's inner page (Module, Header or Source) brought to the front by its tab.
    void ShowPage(QWidget* page) {
        QTabBar* tabs = editor->ModulePages->tabBar();
        const int index = editor->ModulePages->indexOf(page);
        ClickAt(tabs, tabs->tabRect(index).center());
        ASSERT_EQ(editor->ModulePages->currentWidget(), page);
    }

    // Edit, then the item, with the mouse; the item's text as the open menu showed it.
    std::string ChooseFromEdit(QAction* item) {
        EditCommands& edit = *form->findChild<EditCommands*>();
        QMenuBar* bar = form->MainMenu1;
        ClickAt(bar, bar->actionGeometry(edit.EditMenu->menuAction()).center());
        for (int waited = 0; !edit.EditMenu->isVisible() && waited < 10000; waited += 10)
            Settle(10);
        EXPECT_TRUE(edit.EditMenu->isVisible());
        const std::string text = item->text().toStdString();
        EXPECT_TRUE(item->isEnabled()) << text;
        ClickAt(edit.EditMenu, edit.EditMenu->actionGeometry(item).center());
        for (int waited = 0; edit.EditMenu->isVisible() && waited < 10000; waited += 10) Settle(10);
        Settle();
        return text;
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
             SettleTick();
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
        // Out of the grid's text field, whose own typing the menu names while it has the focus.
        form->Tree().DesignTree->setFocus();
        SettleTick();  // the window's tick names the change in the menu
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
    SettleTick();
    EXPECT_EQ(UndoText(), "Undo Insert Input Port");
    EXPECT_EQ(RedoText(), "Redo Move Object");
    QTest::mouseMove(view, QPoint(96, 80));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(96, 80));
    SettleTick();
    EXPECT_EQ(Image(), inserted);

    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(800, 600));
    SettleTick();
    Undo();
    EXPECT_EQ(Image(), inserted);
    Undo();
    EXPECT_EQ(Image(), start);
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
    SettleTick();
    EXPECT_EQ(Top().texts.size(), 102u);
    for (int i = 0; i < 100; ++i) Undo();
    EXPECT_EQ(Image(), first);
    SettleTick();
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
    SettleTick();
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
    form->Tree().DesignTree->setFocus();  // out of the grid's text field
    SettleTick();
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
    CaretInRegion(code);
    QTest::keyClicks(code, "// typed");
    ASSERT_NE(code->toPlainText(), text);
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(code->toPlainText(), text);
    EXPECT_EQ(Image().file, after.file);
}

// Edit names what Ctrl+Z does where the focus is, and its item does just that: in the code page
// the typing's own undo, elsewhere the module's step.
TEST_F(UndoInput, TheMenuSaysAndDoesWhatTheKeysDoWhereTheFocusIs) {
    InsertPort();
    const ModuleImage inserted = Image();
    Top().sourceUserCode = "\n\tint ticks = 0;\n";
    editor->ShowSourceCode();
    TypeIntoSource("int ticks = 0;", "  // typed");
    ASSERT_EQ(Top().sourceUserCode, "\n\tint ticks = 0;  // typed\n");
    QPlainTextEdit* code = editor->SourceEdit;
    ASSERT_EQ(QApplication::focusWidget(), code);
    const QString typed = code->toPlainText();

    EditCommands& edit = *form->findChild<EditCommands*>();
    EXPECT_EQ(ChooseFromEdit(edit.Undo1), "Undo Typing");
    EXPECT_NE(code->toPlainText(), typed);
    EXPECT_EQ(Image().file, inserted.file) << "the port stays";
    EXPECT_EQ(ChooseFromEdit(edit.Redo1), "Redo Typing");
    EXPECT_EQ(code->toPlainText(), typed);
    EXPECT_EQ(Image().file, inserted.file);

    // Away from the code the module's step is named and undone.
    ShowPage(editor->ModuleSheet);
    form->Tree().DesignTree->setFocus();
    EXPECT_EQ(ChooseFromEdit(edit.Undo1), "Undo Insert Input Port");
    EXPECT_EQ(Top().inPorts.size(), 1u);
    EXPECT_EQ(ChooseFromEdit(edit.Redo1), "Redo Insert Input Port");
    EXPECT_EQ(Top().inPorts.size(), 2u);
}

// The menu's label and its action come from one place at one moment, however the menu is
// opened: with the mouse, or from the keys (Alt and the arrows), where the menu bar holds the
// focus while it is open and gives it back as the item triggers. A line typed into the header
// page is the typing's to take back, and the port inserted before it stays.
TEST_F(UndoInput, TheMenuDoesWhatItsLabelSaysHoweverItIsOpened) {
    EditCommands& edit = *form->findChild<EditCommands*>();
    const auto byMouse = [&](QAction* item) { return ChooseFromEdit(item); };
    const auto byKeys = [&](QAction* item) {
        QMenuBar* bar = form->MainMenu1;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : form, Qt::Key_Alt, Qt::AltModifier);
        Settle();
        // From the first menu to Edit, then down to the item.
        for (QAction* entry : bar->actions()) {
            if (entry == edit.EditMenu->menuAction()) break;
            if (!entry->isSeparator() && entry->isVisible()) QTest::keyClick(bar, Qt::Key_Right);
        }
        QTest::keyClick(bar, Qt::Key_Down);
        for (int waited = 0; !edit.EditMenu->isVisible() && waited < 10000; waited += 10)
            Settle(10);
        EXPECT_TRUE(edit.EditMenu->isVisible());
        const std::string text = item->text().toStdString();
        for (QAction* entry : edit.EditMenu->actions()) {
            if (entry == item) break;
            if (!entry->isSeparator() && entry->isEnabled())
                QTest::keyClick(edit.EditMenu, Qt::Key_Down);
        }
        EXPECT_EQ(edit.EditMenu->activeAction(), item);
        QTest::keyClick(edit.EditMenu, Qt::Key_Return);
        for (int waited = 0; edit.EditMenu->isVisible() && waited < 10000; waited += 10) Settle(10);
        Settle();
        return text;
    };
    const std::vector<std::pair<const char*, std::function<std::string(QAction*)>>> ways = {
        {"mouse", byMouse}, {"keys", byKeys}};
    for (const auto& [way, choose] : ways) {
        SCOPED_TRACE(way);
        ShowPage(editor->ModuleSheet);
        InsertPort(QPoint(800, 304 + 32 * int(Top().inPorts.size())));
        const std::size_t ports = Top().inPorts.size();
        ShowPage(editor->HppSheet);
        QPlainTextEdit* code = editor->HeaderEdit;
        const QString shown = code->toPlainText();
        code->setFocus();
        CaretInRegion(code);
        QTest::keyClicks(code, "// typed");
        QTest::keyClick(code, Qt::Key_Return);
        Settle();
        const QString typed = code->toPlainText();
        ASSERT_NE(typed, shown);
        ASSERT_EQ(QApplication::focusWidget(), code);

        EXPECT_EQ(choose(edit.Undo1), "Undo Typing");
        EXPECT_NE(code->toPlainText(), typed);
        EXPECT_EQ(Top().inPorts.size(), ports) << "the port stays";
        EXPECT_EQ(choose(edit.Redo1), "Redo Typing");
        EXPECT_EQ(code->toPlainText(), typed);
        EXPECT_EQ(Top().inPorts.size(), ports);
    }
}

// The "*" follows the history's saved point: undoing or redoing back to it clears the mark, away
// from it sets it, a save moves it, and code typed since keeps the mark until the next save.
TEST_F(UndoInput, TheModifiedMarkFollowsTheSavedPoint) {
    const std::map<char, std::function<void()>> steps = {
        {'i', [&] { InsertPort(QPoint(800, 304 + 32 * int(Top().inPorts.size()))); }},
        {'s', [&] { Keys(Qt::Key_S, Qt::ControlModifier); }},
        {'u', [&] { Undo(); }},
        {'r', [&] { Redo(); }},
        {'t', [&] { TypeIntoSource("int ticks = 0;", " ++ticks;"); }},
        {'d',
         [&] {
             Select({"top", "Wires", "net1"});
             dialogs->answers.push_back(ui::Answer::Yes);
             ClickAt(form->Modules().DeleteBtn);
         }},
    };
    struct Row {
        const char* keys;  // insert a port, save, undo, redo, type code, delete a net
        bool marked;
    };
    const std::vector<Row> rows = {
        {"iu", false},    {"iur", true},   {"isu", true},  {"isur", false}, {"iusr", true},
        {"iusru", false}, {"isiu", false}, {"isui", true}, {"isuiu", true}, {"itu", true},
        {"itus", false},  {"du", false},   {"dur", true},
    };
    Top().sourceUserCode = "\n\tint ticks = 0;\n";
    editor->ShowSourceCode();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        ShowPage(editor->ModuleSheet);
        Keys(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(Marked());
        for (const char* key = row.keys; *key != 0; ++key) {
            steps.at (*key)();
            ShowPage(editor->ModuleSheet);
        }
        EXPECT_EQ(Marked(), row.marked);
    }
}

// A rename that followed into the user code is taken back there by its undo: what it wrote is
// restored byte for byte, and what was typed since stays as typed, never rewritten.
TEST_F(UndoInput, ARenameIsUndoneInTheCodeTypedSince) {
    struct Row {
        std::vector<std::string> node;
        std::string newName;
        std::function<std::string(Designer::Module&)> name;  // the element's name now
    };
    const std::vector<Row> rows = {
        {{"top", "Wires", "net1"}, "bus", [](Designer::Module& m) { return m.wires[0].name; }},
        {{"top", "Instances", "sub1"},
         "inner",
         [](Designer::Module& m) { return m.instances[0].name; }},
        {{"top", "Functions", "onTick"},
         "onStep",
         [](Designer::Module& m) { return m.handlers[0].name; }},
        {{"top", "Functions", "worker"},
         "runner",
         [](Designer::Module& m) { return m.functions[0].name; }},
        {{"top", "Ports", "in1"}, "start", [](Designer::Module& m) { return m.inPorts[0].name; }},
    };
    for (const Row& row : rows) {
        const std::string old = row.node.back();
        SCOPED_TRACE(old + " to " + row.newName);
        Top().sourceUserCode = "\n\tuse(" + old + ");\n";
        editor->ShowSourceCode();
        const ModuleImage before = Image();
        Select(row.node);
        EnterRow("Name");
        TypeAndEnter(row.newName);
        SettleTick();
        ASSERT_EQ(row.name(Top()), row.newName);
        ASSERT_EQ(Top().sourceUserCode, "\n\tuse(" + row.newName + ");\n");
        TypeIntoSource(QString::fromStdString("use(" + row.newName + ");"),
                       QString::fromStdString("  again(" + row.newName + ");  // typed"));

        ShowPage(editor->ModuleSheet);
        Undo();
        EXPECT_EQ(row.name(Top()), old);
        EXPECT_EQ(Top().sourceUserCode,
                  "\n\tuse(" + old + ");  again(" + row.newName + ");  // typed\n");
        EXPECT_TRUE(editor->SourceEdit->toPlainText().contains(
            QString::fromStdString("use(" + old + ");  again(" + row.newName + ");  // typed")));
        Redo();
        EXPECT_EQ(row.name(Top()), row.newName);
        EXPECT_EQ(Top().sourceUserCode,
                  "\n\tuse(" + row.newName + ");  again(" + row.newName + ");  // typed\n");
        Undo();
        EXPECT_EQ(Image().file, before.file);
    }
}

// The tree shows the module as it is after every undo and redo, as a rebuild would: a folder
// whose only element an undo takes back goes, and the redo brings it back in its place.
TEST_F(UndoInput, TheTreeFollowsTheModuleThroughUndoAndRedo) {
    Select({"sub"});  // ports only
    editor = form->Pages().ActiveModuleForm();
    ASSERT_NE(editor, nullptr);
    view = editor->ModuleView;
    SettleTick();
    const auto shown = [&] {
        std::vector<std::string> texts;
        const QTreeWidgetItem* module = Node({"sub"});
        for (int i = 0; module && i < module->childCount(); ++i) {
            texts.push_back(module->child(i)->text(0).toStdString());
            for (int j = 0; j < module->child(i)->childCount(); ++j)
                texts.push_back("  " + module->child(i)->child(j)->text(0).toStdString());
        }
        return texts;
    };
    const auto rebuilt = [] {
        std::vector<std::string> texts;
        for (const ui::TreeNode& node : ui::ModuleNodes(*Designer::GetProject().FindModule("sub")))
            if (node.depth > 2) texts.push_back((node.depth == 4 ? "  " : "") + node.text);
        return texts;
    };
    const auto place = [&](QToolButton* tool) {
        ClickAt(tool);
        ClickAt(view, QPoint(400, 208));
    };
    const struct {
        const char* folder;
        std::function<void()> place;
    } rows[] = {
        {"Functions", [&] { place(editor->NewHandlerBtn); }},
        {"Functions", [&] { place(editor->NewFiberBtn); }},
        {"Texts", [&] { place(editor->NewTextBtn); }},
        {"Wires",
         [&] {
             ClickAt(editor->NewWireBtn);
             ClickAt(view, QPoint(320, 304));
             ClickAt(view, QPoint(480, 304));
             ClickAt(view, QPoint(480, 304), Qt::RightButton);
         }},
    };
    const std::vector<std::string> before = shown();
    ASSERT_EQ(before, rebuilt());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        row.place();
        ClickAt(editor->ArrowBtn);
        ASSERT_NE(Node({"sub", row.folder}), nullptr);
        EXPECT_EQ(shown(), rebuilt());
        const std::vector<std::string> placed = shown();
        Undo();
        EXPECT_EQ(Node({"sub", row.folder}), nullptr);
        EXPECT_EQ(shown(), before);
        Redo();
        EXPECT_EQ(shown(), placed);
        Undo();
        EXPECT_EQ(shown(), rebuilt());
    }
    // A folder the module keeps stays when one of its elements goes.
    ClickAt(editor->NewInportBtn);
    ClickAt(view, QPoint(400, 400));
    Undo();
    EXPECT_NE(Node({"sub", "Ports"}), nullptr);
    EXPECT_EQ(shown(), before);
}

}  // namespace
}  // namespace QN::testing
