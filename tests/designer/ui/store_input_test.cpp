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

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

class StoreInput : public UiTest {
protected:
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
    ModalAnswers started;
    started.Return().Return();
    TMainForm& form = Start({QString::fromStdString(folder / "kp.orn")});
    ASSERT_TRUE(started.WaitAllGiven());
    ASSERT_EQ(started.seen.size(), 2u);
    EXPECT_EQ(started.seen[0], "ORN Designer 2.0: Failed to open " + folder / "K3.ornmod");
    EXPECT_FALSE(Holds(TreeTexts(form), "K3"));

    ModalAnswers saved;
    saved.Return();
    ClickAt(form.Modules().NewModuleBtn);
    FocusWindow(form);
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(saved.WaitAllGiven());
    ASSERT_EQ(saved.seen.size(), 1u);
    EXPECT_EQ(saved.seen[0], "ORN Designer 2.0: The module K3 is kept unread: " +
                                 folder / "K3.ornmod" +
                                 " could not be read when the project was opened. The project "
                                 "still lists it, and its files are left as they are");
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(folder.Read("K3.h"), header);
    EXPECT_EQ(folder.Read("K3.cpp"), source);
    EXPECT_FALSE(fs::exists(folder / "K3.ornmod"));

    fs::rename(folder / "K3.moved", folder / "K3.ornmod");
    ui::DestroyForms();
    ModalAnswers restarted;
    restarted.Return();
    TMainForm& again = Start({QString::fromStdString(folder / "kp.orn")});
    ASSERT_TRUE(restarted.WaitAllGiven());
    EXPECT_EQ(restarted.seen, std::vector<std::string>{"About: AboutDialog"});
    EXPECT_TRUE(Holds(TreeTexts(again), "K3"));
    const Designer::Module* k3 = GetProject().FindModule("K3");
    ASSERT_NE(k3, nullptr);
    EXPECT_NE(k3->headerUserCode.find("// code of K3"), std::string::npos);
}

}  // namespace
}  // namespace QN::testing
