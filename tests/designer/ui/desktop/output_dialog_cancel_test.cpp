// The output dialog's Cancel while a long command runs, with the real window on a desktop of its
// own (an Xvfb and openbox, see on_desktop): the clicks and keys come from xdotool through the X
// server, as a user's do, so they reach the designer only when its loop lets user input through.
// The work's children are stand-in scripts that run until they are ended; each writes its process
// id, so the test sees when it runs and that its whole group is gone afterwards.

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/outside_tools.h"

#include "designer/project/orn_project.h"
#include "desktop_input.h"
#include "support/process_state.h"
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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using QN::Designer::GetProject;
using QN::testing::Desktop;
using QN::testing::RealClick;
using QN::testing::RealKey;
using QN::testing::WindowId;

namespace {

using Strings = std::vector<std::string>;

// Dialogs that let the test act inside the output dialog's two modal showings.
class ScriptedDialogs : public QN::testing::FakeDialogs {
public:
    std::function<void(QDialog&)> onModal;
    int ExecModal(QDialog& dialog) override {
        if (onModal) onModal(dialog);
        return FakeDialogs::ExecModal(dialog);
    }
};

// The window manager's close of the widget's window, as its title bar's close box asks for it.
void WindowManagerClose(QWidget* widget) { Desktop({"wmctrl", "-i", "-c", WindowId(widget)}); }

// The process id a stand-in wrote on its first line, or 0.
pid_t PidIn(const std::string& file) {
    std::ifstream in(file);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
}

std::size_t LinesIn(const std::string& file) {
    std::ifstream in(file);
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

// Whether a process of the group still runs (a zombie waiting for its reaper does not).
bool GroupRunning(pid_t group) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = QN::testing::ReadProcFile(entry.path() / "stat");
        // After the name in parentheses: state, parent, process group.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        long parent = 0;
        long pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group && state != "Z") return true;
    }
    return false;
}

bool GroupGone(pid_t group) {
    return QN::testing::PollUntil([group] { return !GroupRunning(group); });
}

std::size_t Count(const Strings& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

bool Holds(const Strings& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

class OutputDialogCancel : public QN::testing::UiTest {
protected:
    ScriptedDialogs* scripted = nullptr;

    void SetUp() override {
        auto replacement = std::make_unique<ScriptedDialogs>();
        scripted = replacement.get();
        QN::ui::Services().dialogs = std::move(replacement);
        dialogs = scripted;
    }

    TMainForm& StartWithTests() {
        TMainForm& form = Start();
        fs::create_directories(folder / "p");
        GetProject().SetPath(folder / "p/demo.orn");
        GetProject().storedIn = GetProject().directory;
        for (const char* name : {"TestA", "TestB"}) GetProject().AddModule(name).test = true;
        return form;
    }

    // A script that notes its process id in `runs`, sleeps far longer than it takes the test to
    // end it, and then does `after`. Its sleep is a process of its group, which an end must reach.
    std::string StandIn(const std::string& relative, const std::string& runs,
                        const std::string& after) {
        const std::string file = folder.Write(
            relative, "#!/bin/sh\necho $$ >> '" + runs + "'\nsleep 30\n" + after + "\n");
        chmod(file.c_str(), 0755);
        return file;
    }

    // Runs the command through the output dialog: `choose` in its first showing before Start,
    // `act` from a timer while the work runs, once `ready` holds. Gives the lines of the second
    // showing.
    Strings Through(QToolButton* command, const std::function<void()>& choose,
                    const std::function<bool()>& ready, const std::function<void()>& act) {
        Strings seen;
        dialogs->modalResults.push_back(QDialog::Accepted);
        dialogs->modalResults.push_back(QDialog::Accepted);
        scripted->onModal = [&](QDialog& dialog) {
            if (&dialog != MemoForm) return;
            if (MemoForm->OkBtn->text() == "Start") choose();
            else seen = MemoForm->Lines();
        };
        bool acted = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !MemoForm->Working() || !ready()) return;
            QWindow* window = MemoForm->windowHandle();
            if (!window || !window->isExposed()) return;
            acted = true;
            act();
        });
        timer.start();
        QTest::mouseClick(command, Qt::LeftButton);
        timer.stop();
        scripted->onModal = nullptr;
        EXPECT_TRUE(acted);
        return seen;
    }
};

TEST_F(OutputDialogCancel, CancelClickEndsTheRunningTestAndRunsNoMore) {
    TMainForm& form = StartWithTests();
    const std::string runs = folder / "runs";
    StandIn("p/VC8/DebugDll/TestA.exe", runs, "");
    StandIn("p/VC8/DebugDll/TestB.exe", runs, "");
    const std::size_t modalsBefore = dialogs->modalDialogs.size();

    const Strings lines = Through(
        form.Tools().RunBtn,
        [] {
            QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
            MemoForm->TimeoutEdit->selectAll();
            QTest::keyClicks(MemoForm->TimeoutEdit, "600");
            ASSERT_TRUE(MemoForm->OkBtn->isEnabled());
        },
        [&runs] { return PidIn(runs) != 0; },
        [&form] {
            // The main window is out of reach while the test runs: a click on its Build button
            // starts nothing, now or once the run has ended, and the window manager's close
            // leaves it open.
            RealClick(form.Tools().BuildBtn);
            WindowManagerClose(&form);
            RealClick(MemoForm->CancelBtn);
        });

    const pid_t first = PidIn(runs);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(GroupGone(first));
    EXPECT_EQ(LinesIn(runs), 1u) << "a second test was started";
    EXPECT_EQ(Count(lines, "*** Cancelled by user ***"), 2u) << testing::PrintToString(lines);
    EXPECT_TRUE(Holds(lines, "Terminating process...")) << testing::PrintToString(lines);
    EXPECT_FALSE(Holds(lines, "FINISHED")) << testing::PrintToString(lines);
    EXPECT_TRUE(form.Tools().RunBtn->isEnabled());
    QN::testing::Settle(200);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs->modalDialogs.size(), modalsBefore + 2)
        << testing::PrintToString(dialogs->modalDialogs);
}

TEST_F(OutputDialogCancel, EscapeEndsTheRunningMsbuildAndStartsNoMore) {
    const std::string runs = folder / "runs";
    const std::string tools =
        fs::path(StandIn("tools/msbuild", runs, "echo 'Build succeeded.'")).parent_path();
    for (const char* version : {"2.0", "3.5", "4.0"})
        ASSERT_TRUE(QN::util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            tools, true));
    TMainForm& form = StartWithTests();

    const Strings lines = Through(
        form.Tools().BuildBtn, [] { ASSERT_TRUE(MemoForm->OkBtn->isEnabled()); },
        [&runs] { return PidIn(runs) != 0; }, [] { RealKey(MemoForm, "Escape"); });

    const pid_t first = PidIn(runs);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(GroupGone(first));
    EXPECT_EQ(LinesIn(runs), 1u) << "a second msbuild was started";
    // The project's and two test modules' command lines: the first ended, the others not run.
    EXPECT_EQ(Count(lines, "*** Cancelled by user ***"), 3u) << testing::PrintToString(lines);
    EXPECT_FALSE(Holds(lines, "Build succeeded.")) << testing::PrintToString(lines);
}

}  // namespace
