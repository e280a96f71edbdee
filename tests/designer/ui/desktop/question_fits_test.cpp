// The save's question about changed files on a small screen (on_desktop's 1440x900), with
// a window manager framing it: a checkout that touched every module's file lists them all, and
// the box still fits the screen with every button on it, reachable by a real click.

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "desktop_input.h"
#include "support/screenshot_folder.h"
#include "ui_fixture.h"
#include "user_input.h"
#include "util/process.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace QN::testing {
namespace {

using Designer::GetProject;

class QuestionOnSmallScreen : public UiTest {};

TEST_F(QuestionOnSmallScreen, SixtyChangedModulesStillLeaveEveryButtonOnTheScreen) {
    constexpr int kModules = 60;
    Designer::Project kp;
    kp.SetPath(folder / "kp.orn");
    for (int i = 0; i < kModules; ++i) kp.AddModule("M" + std::to_string(i));
    GetProject() = kp;
    GetProject().Save();
    GetProject() = Designer::Project();

    RealDialogs real;
    {
        ModalAnswers about;
        about.Return();
        TMainForm& form = Start({QString::fromStdString(folder / "kp.orn")});
        ASSERT_TRUE(about.WaitAllGiven());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // A checkout brings other module files: every one changed since the designer read it.
        for (int i = 0; i < kModules; ++i) {
            const std::string file = "M" + std::to_string(i) + ".ornmod";
            folder.Write(file, folder.Read(file) + "checked out");
        }
        ClickAt(form.Modules().NewModuleBtn);
        form.activateWindow();
        Settle();
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_LE(screen.height(), 900) << "run by on_desktop, whose screen is 1440x900";

    ModalAnswers answers;
    bool looked = false;
    answers.Do([&](QWidget& question) {
        // Framed and placed by the window manager before it is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
        Settle(300);
        looked = true;
        const QRect frame = question.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        const auto* files = question.findChild<QListWidget*>("FileList");
        ASSERT_NE(files, nullptr);
        EXPECT_GE(files->count(), kModules);
        const QList<QPushButton*> buttons = question.findChildren<QPushButton*>();
        for (const char* text : {"Reload", "Overwrite", "Cancel"}) {
            const auto it = std::find_if(buttons.begin(), buttons.end(),
                                         [text](QPushButton* b) { return b->text() == text; });
            ASSERT_NE(it, buttons.end()) << text;
            const QRect onScreen((*it)->mapToGlobal(QPoint()), (*it)->size());
            EXPECT_TRUE((*it)->isVisible() && screen.contains(onScreen)) << text;
        }
        const QString picture =
            QString::fromStdString(ScreenshotFolder() + "/question_on_900px_screen.png");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(picture));
        const auto cancel = std::find_if(buttons.begin(), buttons.end(),
                                         [](QPushButton* b) { return b->text() == "Cancel"; });
        RealClick(*cancel);
    });
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_TRUE(looked);
    // The real click reached Cancel: nothing was written.
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "M0.ornmod.replaced"));
    EXPECT_NE(folder.Read("M0.ornmod").find("checked out"), std::string::npos);
}

}  // namespace
}  // namespace QN::testing
