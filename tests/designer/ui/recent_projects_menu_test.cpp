// File > Recent Projects through the mouse: the stored files newest first, a gone one taken off
// the list with a message, a present one opened as Open does, after the unsaved-changes question.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/recent_projects_menu.h"
#include "designer/ui/logic/recent_projects.h"
#include "util/registry.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace QN::testing {
namespace {

// Fixture that drives the main form's menus with the mouse; each test sets main from Start()
// before calling the helpers, which dereference it.
class RecentProjectsMenuTest : public UiTest {
protected:
    // Opens File, then Recent Projects, with the mouse; the submenu shown.
    QMenu* OpenRecentMenu() {
        QMenu* file = nullptr;
        // The File menu is found by its title among the menu bar's submenus, not by its position.
        for (QAction* entry : main->MainMenu1->actions())
            if (entry->menu() != nullptr && entry->menu()->title() == "File") file = entry->menu();
        EXPECT_NE(file, nullptr);
        // Returning null lets callers stop with ASSERT_NE once the EXPECT above has recorded the
        // failure.
        if (file == nullptr) return nullptr;
        ClickAt(main->MainMenu1, main->MainMenu1->actionGeometry(file->menuAction()).center());
        EXPECT_TRUE(file->isVisible());
        auto* recent = main->findChild<RecentProjectsMenu*>();
        QAction* item = recent->Menu->menuAction();
        // The pointer is moved onto Recent Projects before the click, as a user's would be, and
        // the submenu's opening is then awaited rather than assumed.
        QTest::mouseMove(file, file->actionGeometry(item).center());
        ClickAt(file, file->actionGeometry(item).center());
        EXPECT_TRUE(SettleUntil([recent] { return recent->Menu->isVisible(); }));
        return recent->Menu;
    }

    // Texts come back as Qt holds them, accelerator marks included, e.g. "&1 /dir/kept.orn".
    std::vector<std::string> Texts(const QMenu& menu) const {
        std::vector<std::string> texts;
        for (const QAction* item : menu.actions()) texts.push_back(item->text().toStdString());
        return texts;
    }

    void Choose(QMenu& menu, int index) {
        ClickAt(&menu, menu.actionGeometry(menu.actions().at(index)).center());
        // Settling lets the chosen entry's dialogs and project load finish before the test checks
        // them.
        Settle();
    }

    TMainForm* main = nullptr;
};

TEST_F(RecentProjectsMenuTest, OpensAStoredProjectAndDropsAGoneOne) {
    SetSetting("DefaultDir", folder.Path());
    main = &Start();
    // A project saved here: the save puts it on the list.
    Designer::Project& project = Designer::GetProject();
    const std::string saved = folder.Path() + "/kept.orn";
    project.SetPath(saved);
    main->Modules().NewModuleBtnClick(nullptr);
    ASSERT_TRUE(main->Project().SaveProject());
    const std::string gone = folder.Path() + "/gone.orn";
    // Added after the save, the gone file becomes the newest entry, so the menu lists it first.
    ASSERT_TRUE(util::AddRecentFile(gone, Designer::GetProductName()));

    // A new project with a module is unsaved, so opening a present entry must go through the save
    // question.
    main->Project().NewProjectBtnClick(nullptr);
    main->Modules().NewModuleBtnClick(nullptr);
    ASSERT_TRUE(main->IsModified());

    QMenu* recent = OpenRecentMenu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Texts(*recent), (std::vector<std::string>{"&1 " + gone, "&2 " + saved}));
    Choose(*recent, 0);
    EXPECT_EQ(dialogs->Of("message"),
              (std::vector<std::string>{ui::RecentProjectGoneMessage(gone)}));
    // The new project keeps its name, showing that choosing a gone entry opens nothing.
    EXPECT_EQ(Designer::GetProject().name, "project1");  // nothing opened

    recent = OpenRecentMenu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Texts(*recent), (std::vector<std::string>{"&1 " + saved}));
    // Queued before the click so the unsaved-changes question is answered No and the new project's
    // changes are discarded.
    dialogs->answers.push_back(ui::Answer::No);  // do not save the changes
    Choose(*recent, 0);
    EXPECT_EQ(
        dialogs->Of("ask"),
        (std::vector<std::string>{"Project file was modified. Do you want to save changes?"}));
    EXPECT_EQ(Designer::GetProject().GetFileName(), saved);
    EXPECT_FALSE(main->IsModified());
    // The module saved with kept.orn is back, so the file's content was loaded, not only its name.
    EXPECT_NE(Designer::GetProject().FindModule("module1"), nullptr);
}

TEST_F(RecentProjectsMenuTest, AnEmptyListLeavesTheMenuDisabled) {
    main = &Start();
    auto* recent = main->findChild<RecentProjectsMenu*>();
    ASSERT_NE(recent, nullptr);
    // With no stored entries, the submenu has no items and is disabled.
    EXPECT_FALSE(recent->Menu->isEnabled());
    EXPECT_TRUE(recent->Menu->isEmpty());
}

}  // namespace
}  // namespace QN::testing
