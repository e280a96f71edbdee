// The output dialog stays where the window manager showed it when Start is pressed: a user who
// aims at Cancel while the first showing is up hits Cancel once the work runs. The dialog's own
// modal loop, real clicks through the X server (on_desktop: openbox under an Xvfb), and the
// dialog's place on the screen as the X server has it, on the dialog's first showing.

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/outside_tools.h"

#include "designer/project/orn_project.h"
#include "desktop_input.h"
#include "ui_fixture.h"
#include "user_input.h"
#include "util/process.h"
#include "util/registry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using QN::Designer::GetProject;
using QN::testing::WindowId;
using QN::testing::Xdotool;

namespace {

using Strings = std::vector<std::string>;

// The output dialog's showings run their own modal loop, as in the program.
class OwnLoopDialogs : public QN::testing::FakeDialogs {
public:
    int ExecModal(QDialog& dialog) override {
        if (&dialog == MemoForm) return dialog.exec();
        return FakeDialogs::ExecModal(dialog);
    }
};

// Where the X server has the window's inside (below its frame) on the screen.
QPoint ScreenPlace(QWidget* widget) {
    const QN::util::ChildRun run =
        QN::util::RunToEnd({"xwininfo", "-id", WindowId(widget)}, "", nullptr, std::nullopt);
    std::smatch x;
    std::smatch y;
    const std::regex xLine("Absolute upper-left X: +(-?[0-9]+)");
    const std::regex yLine("Absolute upper-left Y: +(-?[0-9]+)");
    if (!std::regex_search(run.output, x, xLine) || !std::regex_search(run.output, y, yLine)) {
        ADD_FAILURE() << "xwininfo: " << run.output;
        return {};
    }
    return {std::stoi(x[1]), std::stoi(y[1])};
}

bool Shown(QWidget* widget) {
    QWindow* window = widget->windowHandle();
    return widget->isVisible() && window && window->isExposed();
}

bool Holds(const Strings& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Notes a mouse button's release in a window, before its widgets take it.
class ReleaseSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) seen = true;
        return false;
    }
};

class OutputDialogPlace : public QN::testing::UiTest {
protected:
    std::string runs;

    void SetUp() override {
        auto replacement = std::make_unique<OwnLoopDialogs>();
        dialogs = replacement.get();
        QN::ui::Services().dialogs = std::move(replacement);
        runs = folder / "runs";
    }

    // A script that notes that it runs and then runs far longer than the test takes to end it
    // (a missed click ends, after a while, all the same).
    std::string StandIn(const std::string& relative) {
        const std::string file =
            folder.Write(relative, "#!/bin/sh\necho $$ >> '" + runs + "'\nexec sleep 120\n");
        chmod(file.c_str(), 0755);
        return file;
    }

    TMainForm& StartWithTest() {
        TMainForm& form = Start();
        fs::create_directories(folder / "p");
        GetProject().SetPath(folder / "p/demo.orn");
        GetProject().storedIn = GetProject().directory;
        GetProject().AddModule("TestA").test = true;
        return form;
    }

    // Runs the command on the dialog's first showing: `choose`, then a real click on Start; once
    // the work runs, a real click where Cancel stood before Start. A click that missed Cancel is
    // made good by the test, so that the work ends. Checks that the dialog stayed, the click hit
    // and the work was cancelled.
    void StaysThrough(QToolButton* command, const std::function<void()>& choose) {
        QPoint first;
        QPoint working;
        QPoint cancelAt;
        bool missed = false;
        Strings seen;
        ReleaseSeen release;
        enum { Choosing, Started, Clicked } step = Choosing;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!Shown(MemoForm)) return;
            if (step == Choosing && !MemoForm->Working() && MemoForm->OkBtn->text() == "Start") {
                step = Started;
                choose();
                first = ScreenPlace(MemoForm);
                cancelAt = first + MemoForm->CancelBtn->mapTo(MemoForm,
                                                              MemoForm->CancelBtn->rect().center());
                QN::testing::RealClick(MemoForm->OkBtn);
            } else if (step == Started && MemoForm->Working() && fs::exists(runs)) {
                step = Clicked;
                working = ScreenPlace(MemoForm);
                MemoForm->windowHandle()->installEventFilter(&release);
                Xdotool({"mousemove", "--sync", std::to_string(cancelAt.x()),
                         std::to_string(cancelAt.y()), "click", "1"});
            } else if (step == Clicked && MemoForm->Working() && release.seen &&
                       !MemoForm->Cancelled) {
                missed = true;
                MemoForm->CancelBtn->click();
            } else if (!MemoForm->Working() && MemoForm->OkBtn->text() == "Close") {
                seen = MemoForm->Lines();
                MemoForm->OkBtn->click();
            }
        });
        timer.start();
        QTest::mouseClick(command, Qt::LeftButton);
        timer.stop();
        ASSERT_EQ(step, Clicked);
        EXPECT_EQ(std::make_pair(working.x(), working.y()), std::make_pair(first.x(), first.y()));
        EXPECT_FALSE(missed) << "the click aimed at Cancel before Start missed it";
        EXPECT_TRUE(Holds(seen, "*** Cancelled by user ***")) << testing::PrintToString(seen);
        EXPECT_FALSE(Holds(seen, "TIMEOUT")) << testing::PrintToString(seen);
    }
};

// A test run whose test program runs until it is ended, with a time-out beyond the test.
TEST_F(OutputDialogPlace, RunTestModulesDialogStaysWhereItWasShown) {
    TMainForm& form = StartWithTest();
    StandIn("p/VC8/DebugDll/TestA.exe");
    StaysThrough(form.Tools().RunBtn, [] {
        QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
        MemoForm->TimeoutEdit->selectAll();
        QTest::keyClicks(MemoForm->TimeoutEdit, "600");
    });
}

// A build whose msbuild runs until it is ended.
TEST_F(OutputDialogPlace, BuildDialogStaysWhereItWasShown) {
    const std::string tools = fs::path(StandIn("tools/msbuild")).parent_path();
    for (const char* version : {"2.0", "3.5", "4.0"})
        ASSERT_TRUE(QN::util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            tools, true));
    TMainForm& form = StartWithTest();
    StaysThrough(form.Tools().BuildBtn, [] {});
}

}  // namespace
