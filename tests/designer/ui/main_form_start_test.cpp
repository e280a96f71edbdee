#include "ui_fixture.h"

#include "designer/project/orn_project.h"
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

#include <QToolButton>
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

}  // namespace
}  // namespace QN::testing
