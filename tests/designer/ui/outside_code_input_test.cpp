// Code typed in a code page against changes made outside while the designer was in the
// background: another designer's save (a program of its own), an edit in another editor, a file
// copied over by mistake, and a return to the designer while the save's question is open. Keys go
// into the page as a user types them; every box is answered through its own event loop.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "target_paths.h"
#include "util/process.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTextBlock>
#include <QTest>
#include <QTextCursor>

#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

const char* const kTyped = "int typed_in_designer_ = 1;";

class OutsideCodeInput : public UiTest {
protected:
    // The project kp with Counter and K2, saved by the designer's own code, opened in the window
    // with Counter's page in front.
    TMainForm& OpenProject() {
        Designer::Project kp;
        kp.SetPath(folder / "kp.orn");
        // Without inline functions the header's region holds only what is typed there.
        for (const char* name : {"Counter", "K2"}) kp.AddModule(name).inlineFunctions = false;
        kp.FindModule("Counter")->headerUserCode = "\nint opened;";
        kp.FindModule("Counter")->sourceUserCode = "\nint opened_source;";
        kp.FindModule("K2")->headerUserCode = "\nint k2_only;";
        GetProject() = kp;
        GetProject().Save();
        GetProject() = Designer::Project();
        RealDialogs real;
        ModalAnswers answers;
        answers.Return();  // the About box
        TMainForm& form = Start({QString::fromStdString(folder / "kp.orn")});
        EXPECT_TRUE(answers.WaitAllGiven());
        form.Pages().ActivateModulePage("Counter");
        // The start's own activation came while the About box was open; the window's tick looks
        // at the files then, and must have done so before the test changes one.
        SettleTick();
        editor = form.Pages().ActiveModuleForm();
        EXPECT_NE(editor, nullptr);
        return form;
    }

    // The code page brought to the front by its tab, and a new line typed after the line that
    // holds found, as a user clicks there and types.
    void TypeAfter(QWidget* sheet, QPlainTextEdit* code, const QString& found,
                   const QString& text) {
        QTabBar* tabs = editor->ModulePages->tabBar();
        ClickAt(tabs, tabs->tabRect(editor->ModulePages->indexOf(sheet)).center());
        QTextCursor cursor = code->document()->find(found);
        ASSERT_FALSE(cursor.isNull()) << found.toStdString();
        cursor.movePosition(QTextCursor::EndOfBlock);
        code->setFocus();
        code->setTextCursor(cursor);
        PressKey(Qt::Key_Return);
        TypeText(text);
    }

    // The user goes to another program and comes back. The offscreen platform has no other
    // program to go to; its application state is told as the window system tells it.
    static void SwitchAwayAndBack() {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        Settle();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        Settle();
    }

    // Comes back to the designer with the one box it shows answered by button; the box's text.
    static std::string ReturnAnswering(const std::string& button) {
        ModalAnswers answers;
        answers.Click(button);
        SwitchAwayAndBack();
        EXPECT_TRUE(answers.WaitAllGiven());
        EXPECT_EQ(answers.seen.size(), 1u);
        return answers.seen.empty() ? std::string() : answers.seen.front();
    }

    // Replaces text in a file as an editor outside would.
    void EditOutside(const std::string& file, const std::string& from, const std::string& to) {
        std::string bytes = folder.Read(file);
        const std::size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        folder.Write(file, bytes.replace(at, from.size(), to));
    }

    TModuleForm* editor = nullptr;
};

// Another designer adds a port to Counter and saves while Counter's header holds typed code:
// only the generated part of Counter.h changed, so the return takes nothing and asks nothing,
// and the typed line stays in the page and in the module.
TEST_F(OutsideCodeInput, AnotherDesignersSaveLeavesTypedCodeAlone) {
    TMainForm& form = OpenProject();
    TypeAfter(editor->HppSheet, editor->HeaderEdit, "int opened;", kTyped);
    SettleTick();
    ASSERT_TRUE(form.windowTitle().endsWith("*"));

    const util::ChildRun other = util::RunToEnd(
        {ORN_OTHER_DESIGNER_PROGRAM, folder / "kp.orn", "add-in-port", "Counter", "port_added"}, "",
        nullptr, std::nullopt);
    ASSERT_EQ(other.exitCode, 0) << other.output;
    ASSERT_NE(folder.Read("Counter.h").find("port_added"), std::string::npos);

    RealDialogs real;
    ModalAnswers answers;
    SwitchAwayAndBack();
    Settle(100);
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    EXPECT_NE(GetProject().FindModule("Counter")->headerUserCode.find(kTyped), std::string::npos);
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(kTyped));
}

// The same for a module whose header region a save wrote with a generated stub after its code: a
// new module, its functions inline, saved once in this session and never read back. The file's
// region (the code and the stub) is still what the save wrote, so nothing is asked.
TEST_F(OutsideCodeInput, AnotherDesignersSaveLeavesTypedCodeAloneBesideTheStubsASaveWrote) {
    TMainForm& form = OpenProject();
    ClickAt(form.Modules().NewModuleBtn);
    const std::string name = GetProject().modules.back().name;
    ASSERT_TRUE(GetProject().modules.back().inlineFunctions);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    Settle();
    ASSERT_FALSE(form.windowTitle().endsWith("*"));
    ASSERT_NE(folder.Read(name + ".h").find("void PostConstructor()"), std::string::npos);
    form.Pages().ActivateModulePage(name);
    editor = form.Pages().ActiveModuleForm();
    ASSERT_NE(editor, nullptr);
    TypeAfter(editor->HppSheet, editor->HeaderEdit, "ORN User Code", kTyped);
    SettleTick();
    ASSERT_TRUE(form.windowTitle().endsWith("*"));

    const util::ChildRun other = util::RunToEnd(
        {ORN_OTHER_DESIGNER_PROGRAM, folder / "kp.orn", "add-in-port", name, "port_added"}, "",
        nullptr, std::nullopt);
    ASSERT_EQ(other.exitCode, 0) << other.output;
    ASSERT_NE(folder.Read(name + ".h").find("port_added"), std::string::npos);

    RealDialogs real;
    ModalAnswers answers;
    SwitchAwayAndBack();
    Settle(100);
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    EXPECT_NE(GetProject().FindModule(name)->headerUserCode.find(kTyped), std::string::npos);
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(kTyped));
}

// Both the file's code and the page's changed: the return asks. Cancel changes nothing and asks
// again at the next return; Take the File's takes the outside code, and Undo in the page brings
// the typed code back into page and module.
TEST_F(OutsideCodeInput, BothChangedAsksAndTakingTheFilesCanBeUndone) {
    OpenProject();
    TypeAfter(editor->HppSheet, editor->HeaderEdit, "int opened;", kTyped);
    EditOutside("Counter.h", "int opened;", "int edited_outside;");

    RealDialogs real;
    const std::string question = ReturnAnswering("Cancel");
    EXPECT_NE(
        question.find(folder / "Counter.h" + " (its code changed outside and in the designer)"),
        std::string::npos)
        << question;
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(kTyped));
    ModalAnswers answers;
    answers.Click("Take the File's").Return();  // and "Modules were updated"
    SwitchAwayAndBack();
    ASSERT_TRUE(answers.WaitAllGiven());
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1], "ORN Designer 2.0: Modules were updated");
    const Designer::Module& counter = *GetProject().FindModule("Counter");
    EXPECT_EQ(counter.headerUserCode, "\nint edited_outside;");
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains("int edited_outside;"));

    editor->window()->activateWindow();
    editor->HeaderEdit->setFocus();
    Settle();
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(kTyped));
    EXPECT_NE(counter.headerUserCode.find(kTyped), std::string::npos);
}

// K2's header copied over Counter's by mistake: never taken on its own, even with nothing typed.
// Keep Mine keeps Counter's code and asks no more about that file as it is.
TEST_F(OutsideCodeInput, AnotherModulesFileIsNeverTakenUnasked) {
    OpenProject();
    fs::copy_file(folder / "K2.h", folder / "Counter.h", fs::copy_options::overwrite_existing);

    RealDialogs real;
    const std::string question = ReturnAnswering("Keep Mine");
    EXPECT_NE(question.find(folder / "Counter.h" + " (written for module K2, not Counter)"),
              std::string::npos)
        << question;
    EXPECT_EQ(GetProject().FindModule("Counter")->headerUserCode, "\nint opened;");
    ModalAnswers none;
    SwitchAwayAndBack();
    Settle(100);
    EXPECT_TRUE(none.seen.empty());
}

// The save's question is open when the user looks at the file in another program and comes
// back: the return changes nothing under the question; Overwrite then writes the typed code and
// keeps the outside edit beside the file, and nothing is taken back afterwards.
TEST_F(OutsideCodeInput, AReturnWhileTheSavesQuestionIsOpenKeepsTheAnswer) {
    TMainForm& form = OpenProject();
    TypeAfter(editor->CppSheet, editor->SourceEdit, "int opened_source;", kTyped);
    EditOutside("Counter.cpp", "int opened_source;", "int edited_outside;");
    const std::string outside = folder.Read("Counter.cpp");

    RealDialogs real;
    ModalAnswers answers;
    answers.Do([](QWidget& question) {
        SwitchAwayAndBack();
        Settle(100);
        // Still the save's question in front: nothing opened over it.
        EXPECT_EQ(QApplication::activeModalWidget(), &question);
        EXPECT_TRUE(ClickButton(&question, "Overwrite"));
    });
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(answers.WaitAllGiven());
    SettleTick();
    SettleTick();
    ASSERT_EQ(answers.seen.size(), 1u) << answers.seen.back();
    EXPECT_NE(answers.seen[0].find("The save would write over files"), std::string::npos);
    EXPECT_NE(folder.Read("Counter.cpp").find(kTyped), std::string::npos);
    EXPECT_EQ(folder.Read("Counter.cpp").find("int edited_outside;"), std::string::npos);
    EXPECT_EQ(folder.Read("Counter.cpp.replaced"), outside);
    EXPECT_TRUE(editor->SourceEdit->toPlainText().contains(kTyped));
    EXPECT_FALSE(form.IsModified());
}

}  // namespace
}  // namespace QN::testing
