// Commands of the main window driven as a user drives them: buttons and shortcuts clicked and
// pressed, the grid's pick lists chosen from the keyboard, boxes answered in their own loop.
#include "property_window_fixture.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace QN::testing {
namespace {

using Designer::GetProject;

class CommandInput : public PropertyWindowTest {
protected:
    // A click on a node of the tree, then on the value of a row of its page.
    void ClickNode(const std::vector<std::string>& path) {
        QTreeWidgetItem* node = Node(path);
        ASSERT_NE(node, nullptr);
        form->Tree().DesignTree->scrollToItem(node);
        ClickAt(form->Tree().DesignTree->viewport(),
                form->Tree().DesignTree->visualItemRect(node).center());
    }
    void ClickRow(const std::string& key) {
        ValueListEditor& grid = *form->Properties().PropertyList;
        const int row = grid.FindRow(key);
        ASSERT_GE(row, 0) << key;
        ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(row, 1)).center());
    }
    bool HasPaletteButton(const std::string& module) const {
        return form->PalettePanel().FindPaletteItem("Current Project", module) != nullptr;
    }
};

TEST_F(CommandInput, ATestModuleIsOfferedForNoInstanceAndBackWhenItIsNoLonger) {
    StartOnProject();
    ASSERT_TRUE(HasPaletteButton("sub"));
    ClickNode({"sub"});
    ASSERT_EQ(form->Properties().Panel9->Caption(), "Module Properties");
    for (const char* choice : {"yes", "no", "yes"}) {
        SCOPED_TRACE(choice);
        ClickRow("Test");
        TypeText(choice);
        EXPECT_EQ(Row("Test"), choice);
        EXPECT_EQ(GetProject().FindModule("sub")->test, std::string(choice) == "yes");
        EXPECT_EQ(HasPaletteButton("sub"), std::string(choice) == "no");
    }
    EXPECT_TRUE(HasPaletteButton("top"));
}

TEST_F(CommandInput, LogSaysWhenNoProgramOpensTheFile) {
    StartOnProject();
    Designer::Module& top = *GetProject().FindModule("top");
    top.test = true;
    top.logFile = "run.log";
    folder.Write("run.log", "a line\n");
    shell->result = false;  // the desktop has no program for the file
    ClickNode({"top"});
    SettleTick();  // the window's tick enables the Log button
    ASSERT_TRUE(form->Tools().LogBtn->isEnabled());

    RealDialogs real;
    const std::string said =
        "ORN Designer 2.0: No program is set up to open " + folder.Path() + "/run.log";
    ModalAnswers answers;
    answers.Return().Return();
    ClickAt(form->Tools().LogBtn);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->Tree().DesignTree->setFocus();
    PressKey(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_EQ(answers.seen, (std::vector<std::string>{said, said}));
    EXPECT_EQ(shell->calls.size(), 2u);
}

}  // namespace
}  // namespace QN::testing
