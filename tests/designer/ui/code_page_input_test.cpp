// Only the user-code region of a code page takes typing: keys that would change the generated
// part (the marker lines included) are refused at once, with the page saying why, instead of
// being dropped at the next save without a word. The caret still moves, selects and copies
// everywhere. Keys go into the page as a user types them.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/project_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace QN::testing {
namespace {

using Designer::GetProject;

class CodePageInput : public UiTest {
protected:
    void SetUp() override {
        form = &Start();
        form->Modules().AddModulePage("Counter");
        Settle();
        editor = form->Pages().ActiveModuleForm();
        ASSERT_NE(editor, nullptr);
        QTabBar* tabs = editor->ModulePages->tabBar();
        ClickAt(tabs, tabs->tabRect(editor->ModulePages->indexOf(editor->CppSheet)).center());
        code = editor->SourceEdit;
        note = editor->CppSheet->findChild<QLabel*>("SourceEditReadOnlyNote");
        ASSERT_NE(note, nullptr);
    }

    // The page as generated from the module with the code held, the caret put where place says.
    void Reset(const std::function<void(QTextCursor&)>& place) {
        GetProject().FindModule("Counter")->sourceUserCode = "\nint held;";
        editor->ShowSourceCode();
        note->hide();
        QTextCursor cursor(code->document());
        place(cursor);
        code->setFocus();
        code->setTextCursor(cursor);
    }

    // Moves the cursor to the start of the line equal to text.
    static void ToLine(QTextCursor& cursor, const QString& text) {
        cursor = cursor.document()->find(text);
        cursor.movePosition(QTextCursor::StartOfBlock);
    }

    TMainForm* form = nullptr;
    TModuleForm* editor = nullptr;
    QPlainTextEdit* code = nullptr;
    QLabel* note = nullptr;
};

TEST_F(CodePageInput, OnlyTheRegionTakesTyping) {
    using Place = std::function<void(QTextCursor&)>;
    const Place afterEndMarker = [](QTextCursor& c) {
        ToLine(c, "#pragma endregion");
        c.movePosition(QTextCursor::EndOfBlock);
    };
    const Place endOfStartMarker = [](QTextCursor& c) {
        ToLine(c, "#pragma region ORN User Code");
        c.movePosition(QTextCursor::EndOfBlock);
    };
    const Place regionLineStart = [](QTextCursor& c) { ToLine(c, "int held;"); };
    const Place regionLineEnd = [](QTextCursor& c) {
        ToLine(c, "int held;");
        c.movePosition(QTextCursor::EndOfBlock);
    };
    const Place endMarkerSelected = [](QTextCursor& c) {
        ToLine(c, "#pragma endregion");
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    };
    const Place banner = [](QTextCursor& c) { c.movePosition(QTextCursor::Start); };
    const Place everything = [](QTextCursor& c) { c.select(QTextCursor::Document); };
    struct Row {
        const char* what;
        Place place;
        std::function<void()> keys;
        const char* code;  // the module's code afterwards; nullptr: refused, nothing changed
    };
    const auto type = [](const char* text) { return [text] { TypeText(text); }; };
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers] { PressKey(key, modifiers); };
    };
    QApplication::clipboard()->setText("int pasted;");
    const Row rows[] = {
        {"typed after #pragma endregion", afterEndMarker, type("int lost;"), nullptr},
        {"typed into the banner", banner, type("x"), nullptr},
        {"typed onto the start marker's line", endOfStartMarker, type("x"), nullptr},
        {"Backspace joining the region to the start marker", regionLineStart,
         press(Qt::Key_Backspace), nullptr},
        {"Delete joining the region to the end marker", regionLineEnd, press(Qt::Key_Delete),
         nullptr},
        {"the whole page typed over", everything, type("x"), nullptr},
        {"the whole page cut", everything, press(Qt::Key_X, Qt::ControlModifier), nullptr},
        {"pasted over the end marker", endMarkerSelected, press(Qt::Key_V, Qt::ControlModifier),
         nullptr},
        {"typed inside the region", regionLineEnd, type(" // mine"), "\nint held; // mine"},
        {"pasted inside the region", regionLineStart, press(Qt::Key_V, Qt::ControlModifier),
         "\nint pasted;int held;"},
        {"a new line after the start marker", endOfStartMarker,
         [] {
             PressKey(Qt::Key_Return);
             TypeText("int first;");
         },
         "\nint first;\nint held;"},
        {"a new line before the end marker", afterEndMarker,
         [] {
             PressKey(Qt::Key_Home);
             PressKey(Qt::Key_Return);
         },
         "\nint held;\n"},
    };
    for (const Row& row : rows) {
        Reset(row.place);
        const QString before = code->toPlainText();
        row.keys();
        const std::string held = GetProject().FindModule("Counter")->sourceUserCode;
        if (row.code == nullptr) {
            EXPECT_EQ(code->toPlainText(), before) << row.what;
            EXPECT_EQ(held, "\nint held;") << row.what;
            EXPECT_TRUE(note->isVisible()) << row.what;
        } else {
            EXPECT_EQ(held, row.code) << row.what;
            EXPECT_FALSE(note->isVisible()) << row.what;
        }
    }
}

// The generated part still reads like text: the caret moves and selects through it and copies it.
TEST_F(CodePageInput, TheGeneratedPartIsSelectedAndCopied) {
    Reset([](QTextCursor& c) { c.movePosition(QTextCursor::Start); });
    PressKey(Qt::Key_End, Qt::ShiftModifier);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    const QString firstLine = code->document()->firstBlock().text();
    EXPECT_EQ(QApplication::clipboard()->text(), firstLine);
    EXPECT_FALSE(note->isVisible());
}

// What the region takes is what the save writes.
TEST_F(CodePageInput, TypedRegionCodeIsSaved) {
    dialogs->saveFiles.push_back(folder / "p.orn");
    form->Project().ProjectSaveAsBtnClick(nullptr);
    Reset([](QTextCursor& c) {
        c = c.document()->find("int held;");
        c.movePosition(QTextCursor::EndOfBlock);
    });
    TypeText(" // saved");
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(folder.Read("Counter.cpp").find("int held; // saved"), std::string::npos);
}

}  // namespace
}  // namespace QN::testing
