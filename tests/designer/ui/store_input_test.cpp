// Opening and saving a project whose files are not all as the last save left them, as a user goes
// through it: the project given on the command line, its boxes answered, keys for the commands.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "support/small_disk.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

class StoreInput : public UiTest {
protected:
    // Runs act with the boxes it raises answered with Return, by answers of its own that are gone
    // before the next step's come; the boxes seen.
    static std::vector<std::string> Answering(int boxes, const std::function<void()>& act) {
        ModalAnswers answers;
        for (int i = 0; i < boxes; ++i) answers.Return();
        act();
        EXPECT_TRUE(answers.WaitAllGiven());
        return answers.seen;
    }

    // The window back in front after a box, as a window manager gives it, so that keys reach it.
    static void FocusWindow(TMainForm& form) {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.setFocus();
        Settle();
    }

    static std::vector<std::string> TreeTexts(TMainForm& form) {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(form.Tree().DesignTree); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
        return texts;
    }

    static bool Holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// K3's module file moved away: the open warns, every save says K3 is kept unread and leaves its
// files alone, and once the file is back the module opens again with its code.
TEST_F(StoreInput, AModuleWhoseFileIsMissingStaysInTheProject) {
    Designer::Project kp;
    kp.SetPath(folder / "kp.orn");
    for (const char* name : {"K1", "K2", "K3"})
        kp.AddModule(name).headerUserCode = std::string("\n// code of ") + name;
    kp.Save();
    const std::string header = folder.Read("K3.h");
    const std::string source = folder.Read("K3.cpp");
    fs::rename(folder / "K3.ornmod", folder / "K3.moved");

    RealDialogs real;
    TMainForm* form = nullptr;
    const std::vector<std::string> started =
        Answering(2, [&] { form = &Start({QString::fromStdString(folder / "kp.orn")}); });
    EXPECT_EQ(started,
              (std::vector<std::string>{"ORN Designer 2.0: Failed to open " + folder / "K3.ornmod" +
                                            ": No such file or directory",
                                        "About: AboutDialog"}));
    EXPECT_FALSE(Holds(TreeTexts(*form), "K3"));

    const std::vector<std::string> saved = Answering(1, [&] {
        ClickAt(form->Modules().NewModuleBtn);
        FocusWindow(*form);
        PressKey(Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_EQ(saved, std::vector<std::string>{
                         "ORN Designer 2.0: The module K3 is kept unread: " + folder / "K3.ornmod" +
                         " could not be read when the project was opened. The project still "
                         "lists it, and its files are left as they are"});
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(folder.Read("K3.h"), header);
    EXPECT_EQ(folder.Read("K3.cpp"), source);
    EXPECT_FALSE(fs::exists(folder / "K3.ornmod"));

    fs::rename(folder / "K3.moved", folder / "K3.ornmod");
    ui::DestroyForms();
    const std::vector<std::string> restarted =
        Answering(1, [&] { form = &Start({QString::fromStdString(folder / "kp.orn")}); });
    EXPECT_EQ(restarted, std::vector<std::string>{"About: AboutDialog"});
    EXPECT_TRUE(Holds(TreeTexts(*form), "K3"));
    const Designer::Module* k3 = GetProject().FindModule("K3");
    ASSERT_NE(k3, nullptr);
    EXPECT_NE(k3->headerUserCode.find("// code of K3"), std::string::npos);
}

// FIFOs where a module file and a header belong (left by a tool, or made by mistake): the open
// refuses them at once, saying what they are, and the save stops at the header rather than write
// over it or wait on it; nothing the user typed is lost and the FIFOs stay. A read that waited on
// one would hang here.
TEST_F(StoreInput, FifosInTheProjectFolderAreRefusedAtOnce) {
    Designer::Project kp;
    kp.SetPath(folder / "kp.orn");
    for (const char* name : {"K1", "K2", "K3"})
        kp.AddModule(name).headerUserCode = std::string("\n// code of ") + name;
    kp.Save();
    for (const char* name : {"K3.ornmod", "K1.h"}) {
        fs::remove(folder / name);
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
    }

    RealDialogs real;
    TMainForm* form = nullptr;
    const std::vector<std::string> started =
        Answering(2, [&] { form = &Start({QString::fromStdString(folder / "kp.orn")}); });
    ASSERT_EQ(started.size(), 2u) << ::testing::PrintToString(started);
    EXPECT_NE(
        started[0].find("Failed to open " + folder / "K3.ornmod" + ": it is a FIFO, not a file"),
        std::string::npos)
        << started[0];
    EXPECT_NE(started[0].find(folder / "K1.h" + " cannot be read (it is a FIFO, not a file)"),
              std::string::npos)
        << started[0];
    EXPECT_FALSE(Holds(TreeTexts(*form), "K3"));

    ClickAt(form->Modules().NewModuleBtn);
    const std::vector<std::string> saved = Answering(1, [&] {
        FocusWindow(*form);
        PressKey(Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_EQ(saved, std::vector<std::string>{
                         "ORN Designer 2.0: File Save - Failed: Failed to read " + folder / "K1.h" +
                         ": it is a FIFO, not a file; it is not written over, since its user code "
                         "could not be taken. Move it out of the way and save again"});
    EXPECT_TRUE(form->IsModified());
    EXPECT_TRUE(fs::is_fifo(folder / "K1.h"));
    EXPECT_TRUE(fs::is_fifo(folder / "K3.ornmod"));
}

// A header whose user-code end marker is gone, saved on a full disk: the save fails saying why,
// as often as it is tried, and leaves no copy; once there is room the copy lands where the open's
// warning said.
TEST_F(StoreInput, AFullDiskFailsTheSaveWithoutCopiesLeftOver) {
    const SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string dir = disk.Folder().Path();
    Designer::Project kp;
    kp.SetPath(dir + "/kp.orn");
    kp.AddModule("sub").headerUserCode = "\n// typed by the user";
    kp.Save();
    std::string damaged = disk.Folder().Read("sub.h");
    damaged.erase(damaged.find("#pragma endregion"), std::string("#pragma endregion").size());
    // With its time kept: a newer one has the window's return to it take the file in again,
    // which says the same once more.
    const fs::file_time_type time = fs::last_write_time(dir + "/sub.h");
    disk.Folder().Write("sub.h", damaged);
    fs::last_write_time(dir + "/sub.h", time);
    const auto copies = [&dir] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged") != std::string::npos)
                found.push_back(entry.path().filename());
        return found;
    };

    RealDialogs real;
    TMainForm* form = nullptr;
    const std::vector<std::string> started =
        Answering(2, [&] { form = &Start({QString::fromStdString(dir + "/kp.orn")}); });
    ASSERT_EQ(started.size(), 2u) << ::testing::PrintToString(started);
    EXPECT_NE(started[0].find("keeps the file as " + dir + "/sub.h.damaged before"),
              std::string::npos)
        << started[0];

    disk.Fill("filler");
    ClickAt(form->Modules().NewModuleBtn);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<std::string> failed = Answering(1, [&] {
            FocusWindow(*form);
            PressKey(Qt::Key_S, Qt::ControlModifier);
        });
        EXPECT_EQ(failed, std::vector<std::string>{
                              "ORN Designer 2.0: File Save - Failed: Failed to write " + dir +
                              "/sub.h.damaged: No space left on device; the damaged file " + dir +
                              "/sub.h is not written over"});
        EXPECT_TRUE(form->IsModified());
        EXPECT_EQ(copies(), std::vector<std::string>{});
    }

    fs::remove(dir + "/filler");
    EXPECT_EQ(Answering(0,
                        [&] {
                            FocusWindow(*form);
                            PressKey(Qt::Key_S, Qt::ControlModifier);
                        }),
              std::vector<std::string>{});
    EXPECT_FALSE(form->IsModified());
    EXPECT_EQ(copies(), std::vector<std::string>{"sub.h.damaged"});
    EXPECT_EQ(disk.Folder().Read("sub.h.damaged"), damaged);
}

}  // namespace
}  // namespace QN::testing
