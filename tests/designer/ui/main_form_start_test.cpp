#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "support/scoped_environment.h"

#include <QApplication>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace QN::testing {
namespace {

using StartTest = UiTest;

TEST_F(StartTest, WithoutArgumentsANewProjectIsMadeInTheDefaultFolder) {
    SetSetting("DefaultDir", folder.Path());
    TMainForm& form = Start();
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(Designer::GetProject().directory, folder.Path() + "/");
    form.MainTimerTimer(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(),
              "ORN Designer - " + folder.Path() + "/project1.orn");
    ASSERT_EQ(form.Tree().DesignTree->topLevelItemCount(), 1);
    EXPECT_EQ(form.Tree().DesignTree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form.Tree().SelectedNode(), form.Tree().DesignTree->topLevelItem(0));
    EXPECT_EQ(form.Properties().Panel9->Caption(), "Designer Properties");
    EXPECT_EQ(form.PanelText(4), "ORN Designer 2.0 Vorsel");
    EXPECT_TRUE(dialogs->Of("error").empty());
    // The other forms exist, owned by the main window.
    ASSERT_NE(MemoForm, nullptr);
    EXPECT_EQ(InstForm->parent(), &form);
}

// What the user sees of a started window: its caption, every node of the project tree with the
// one selected, the property page's title, the palette's categories and the last status panel.
std::vector<std::string> Shown(TMainForm& form) {
    SettleTick();
    std::vector<std::string> shown{form.windowTitle().toStdString(),
                                   form.Properties().Panel9->Caption(), form.PanelText(4)};
    for (QTreeWidgetItemIterator it(form.Tree().DesignTree); *it; ++it)
        shown.push_back(std::string((*it)->isSelected() ? "selected node " : "node ") +
                        (*it)->text(0).toStdString());
    for (QTreeWidgetItemIterator it(form.PalettePanel().CategoryButtons1); *it; ++it)
        shown.push_back("palette " + (*it)->text(0).toStdString());
    return shown;
}

// A project file on the command line that cannot be opened: after its box the window is the one
// a start without it gives, the About box included.
TEST_F(StartTest, AProjectThatCannotBeOpenedStartsAsAPlainStart) {
    SetSetting("DefaultDir", folder.Path());
    folder.Write("damaged.orn", "not a project file");
    RealDialogs real;
    std::vector<std::string> plain;
    {
        ModalAnswers answers;
        answers.Return();
        TMainForm& form = Start();
        ASSERT_TRUE(answers.WaitAllGiven());
        EXPECT_EQ(answers.seen, std::vector<std::string>{"About: AboutDialog"});
        plain = Shown(form);
        ui::DestroyForms();
        Designer::GetProject() = Designer::Project();
    }
    ModalAnswers answers;
    answers.Return().Return();
    TMainForm& form = Start({QString::fromStdString(folder / "damaged.orn")});
    ASSERT_TRUE(answers.WaitAllGiven());
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(
        answers.seen[0].rfind(
            "ORN Designer 2.0: File Open - Failed: Failed to open " + folder / "damaged.orn", 0),
        0u)
        << answers.seen[0];
    EXPECT_EQ(answers.seen[1], "About: AboutDialog");
    EXPECT_EQ(Shown(form), plain);
    EXPECT_FALSE(form.IsModified());
    SaveScreenshot(form, "start_after_a_project_that_cannot_be_opened");
}

// Tab follows the window's layout from the palette on: the project manager's buttons above the
// tree, then the tree, then the property grid.
TEST_F(StartTest, TabGoesFromThePaletteThroughTheManagersButtonsToTheTree) {
    TMainForm& form = Start();
    std::vector<std::string> order;
    QWidget* widget = form.PalettePanel().CategoryButtons1;
    while (order.size() < 7) {
        widget = widget->nextInFocusChain();
        if (widget == form.PalettePanel().CategoryButtons1) break;
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty())
            order.push_back(widget->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"NewModuleBtn", "OpenModuleBtn", "DeleteBtn",
                                               "UpBtn", "DownBtn", "DesignTree", "PropertyList"}));
}

// The Default Working Directory row shows the same folder on the first start with a fresh home
// as on every later start, once the first one's close has written the window's place (and with
// it the settings that make a missing value read as empty).
TEST_F(StartTest, TheDefaultWorkingDirectoryRowIsTheSameOnEveryStart) {
    ScopedEnvironment home;
    home.Set("HOME", folder.Path());
    std::vector<std::string> shown;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        TMainForm& form = Start();
        QTreeWidget* tree = form.Tree().DesignTree;
        QTreeWidgetItem* project = form.Tree().ProjectNode();
        ASSERT_NE(project, nullptr);
        ClickAt(tree->viewport(), tree->visualItemRect(project).center());
        ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
        ASSERT_EQ(form.Properties().Panel9->Caption(), "Designer Properties");
        shown.push_back(form.Properties().PropertyList->Values("Default Working Directory"));
        form.close();
        QApplication::processEvents();
        EXPECT_FALSE(Setting("position").empty());
        ui::DestroyForms();
        Designer::GetProject() = Designer::Project();
    }
    EXPECT_EQ(shown, std::vector<std::string>(2, folder.Path() + "/Documents/ORN Projects"));
}

}  // namespace
}  // namespace QN::testing
