#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"

#include <QTreeWidget>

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

}  // namespace
}  // namespace QN::testing
