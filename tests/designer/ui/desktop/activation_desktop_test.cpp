// Returning to the designer through a window manager (on_desktop: openbox under an Xvfb): keys
// typed through the X server into a code page, another program's window activated and then the
// designer's again, as a user switches between programs. Another designer saves the same project
// as a program of its own.

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_form.h"
#include "desktop_input.h"
#include "target_paths.h"
#include "ui_fixture.h"
#include "user_input.h"
#include "util/process.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <string>
#include <vector>

namespace QN::testing {
namespace {

using Designer::GetProject;

class ActivationOnDesktop : public UiTest {
protected:
    void TearDown() override {
        if (other_.state() != QProcess::NotRunning) {
            other_.kill();
            other_.waitForFinished();
        }
    }

    // The project kp with Counter, opened in the window with Counter's page in front.
    TMainForm& OpenProject() {
        Designer::Project kp;
        kp.SetPath(folder / "kp.orn");
        kp.AddModule("Counter").headerUserCode = "\nint opened;";
        kp.FindModule("Counter")->sourceUserCode = "\nint opened_source;";
        GetProject() = kp;
        GetProject().Save();
        GetProject() = Designer::Project();
        ModalAnswers about;
        about.Return();
        TMainForm& form = Start({QString::fromStdString(folder / "kp.orn")});
        EXPECT_TRUE(about.WaitAllGiven());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Pages().ActivateModulePage("Counter");
        Settle();
        editor = form.Pages().ActiveModuleForm();
        return form;
    }

    // The code page brought to the front and a new line typed through the X server after the
    // line that holds found.
    void TypeAfter(QWidget* sheet, QPlainTextEdit* code, const QString& found,
                   const std::string& text) {
        editor->ModulePages->setCurrentWidget(sheet);
        QTextCursor cursor = code->document()->find(found);
        ASSERT_FALSE(cursor.isNull());
        cursor.movePosition(QTextCursor::EndOfBlock);
        code->setFocus();
        code->setTextCursor(cursor);
        Xdotool({"windowactivate", "--sync", WindowId(code), "key", "Return", "type", "--delay",
                 "5", text});
        ASSERT_TRUE(SettleUntil([&] { return code->toPlainText().contains(Q(text)); }));
    }

    // Another program's window comes to the front, then the given window of the designer's.
    void SwitchAwayAndBackTo(QWidget* window) {
        if (other_.state() == QProcess::NotRunning) {
            other_.start("xmessage", {"-name", "otherprogram", "another program"});
            ASSERT_TRUE(other_.waitForStarted());
        }
        // A request that reaches the window manager while the other window is still being
        // mapped can be passed over: asked again until the designer is in the background.
        bool away = false;
        for (int attempt = 0; attempt < 10 && !away; ++attempt) {
            Xdotool({"search", "--sync", "--onlyvisible", "--classname", "otherprogram",
                     "windowactivate", "--sync"});
            away = SettleUntil(
                [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000);
        }
        ASSERT_TRUE(away);
        Xdotool({"windowactivate", "--sync", WindowId(window)});
        ASSERT_TRUE(SettleUntil(
            [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        SettleTick();
    }

    static QString Q(const std::string& text) { return QString::fromStdString(text); }

    TModuleForm* editor = nullptr;
    QProcess other_;
};

const char* const kTyped = "int typed_in_designer_ = 1;";

// Another designer adds a port and saves: only the generated part of Counter.h changed, so the
// return through the window manager keeps the typed line and asks nothing.
TEST_F(ActivationOnDesktop, AnotherDesignersSaveLeavesTypedCodeAlone) {
    RealDialogs real;
    TMainForm& form = OpenProject();
    TypeAfter(editor->HppSheet, editor->HeaderEdit, "int opened;", kTyped);
    const util::ChildRun other = util::RunToEnd(
        {ORN_OTHER_DESIGNER_PROGRAM, folder / "kp.orn", "add-in-port", "Counter", "port_added"}, "",
        nullptr, std::nullopt);
    ASSERT_EQ(other.exitCode, 0) << other.output;

    ModalAnswers answers;
    SwitchAwayAndBackTo(&form);
    SettleTick();
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    EXPECT_TRUE(editor->HeaderEdit->toPlainText().contains(kTyped));
    EXPECT_NE(GetProject().FindModule("Counter")->headerUserCode.find(kTyped), std::string::npos);
}

// The save's question is open when the user looks at the file in another program and comes back
// to the question: Overwrite, clicked through the X server, writes the typed code and keeps the
// outside edit as Counter.cpp.replaced.
TEST_F(ActivationOnDesktop, AReturnToTheSavesQuestionKeepsTheAnswer) {
    RealDialogs real;
    TMainForm& form = OpenProject();
    TypeAfter(editor->CppSheet, editor->SourceEdit, "int opened_source;", kTyped);
    std::string bytes = folder.Read("Counter.cpp");
    bytes.replace(bytes.find("int opened_source;"), 18, "int edited_outside;");
    folder.Write("Counter.cpp", bytes);

    ModalAnswers answers;
    answers.Do([&](QWidget& question) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
        SwitchAwayAndBackTo(&question);
        Settle(200);
        EXPECT_EQ(QApplication::activeModalWidget(), &question);
        for (QPushButton* button : question.findChildren<QPushButton*>()) {
            if (button->text() != "Overwrite") continue;
            RealClick(button);
        }
    });
    RealKey(&form, "ctrl+s");
    ASSERT_TRUE(answers.WaitAllGiven());
    ASSERT_TRUE(SettleUntil([&] { return !form.IsModified(); }));
    SettleTick();
    SettleTick();
    EXPECT_EQ(answers.seen.size(), 1u) << answers.seen.back();
    EXPECT_NE(folder.Read("Counter.cpp").find(kTyped), std::string::npos);
    EXPECT_EQ(folder.Read("Counter.cpp.replaced"), bytes);
    EXPECT_TRUE(editor->SourceEdit->toPlainText().contains(kTyped));
}

}  // namespace
}  // namespace QN::testing
