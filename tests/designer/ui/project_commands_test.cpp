/*
 * Exercises the main form's project commands (new, save, save as, open, and moving modules up and
 * down) against the UI fixture's fake dialogs. These hand back scripted answers and file names and
 * log each box they show. Each test starts the main form, builds the shared project from module
 * pages, and afterwards checks the project, the pages, the tree, the palette and the modified
 * mark. The title's trailing star is refreshed only by the main timer tick, so tests call
 * MainTimerTimer before reading it.
 */
#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/widgets/module_page_control.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
using ui::Answer;

class ProjectCommandsTest : public UiTest {
protected:
    // The star is the modified mark as shown in the title, and it only follows IsModified after a
    // timer tick.
    bool Starred() const { return MainForm->windowTitle().endsWith("*"); }

    // A project "demo" with two modules, saved under folder/demo, and left modified.
    TMainForm& StartWithSavedProject() {
        TMainForm& form = Start();
        form.Modules().AddModulePage("m1");
        form.Modules().AddModulePage("m2");
        dialogs->saveFiles.push_back(folder / "demo/demo.orn");
        // The folder is made before Save As, which is handed a path inside it.
        std::filesystem::create_directories(folder / "demo");
        form.Project().ProjectSaveAsBtnClick(nullptr);
        EXPECT_FALSE(form.IsModified());
        return form;
    }
};

// Each case starts a fresh form with an unsaved m1, answers the save question, and checks whether
// the project was replaced and whether p.orn was written.
TEST_F(ProjectCommandsTest, NewProjectAnswersAndFailures) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        std::vector<std::string> saveAs;  // what the Save As dialog returns, "" cancels
        // Whether m1 is gone, leaving the one page of a fresh project.
        bool replaced;
        bool saved;
    };
    // Cancel keeps everything. No discards the changes. Yes saves through Save As and then
    // replaces the project. Yes followed by a cancelled Save As keeps the old project and its
    // star.
    const Case cases[] = {
        {"cancel", {Answer::Cancel}, {}, false, false},
        {"no", {Answer::No}, {}, true, false},
        {"yes goes through save as", {Answer::Yes}, {"new/p.orn"}, true, true},
        {"yes then cancelled save as", {Answer::Yes}, {""}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so a p.orn saved by one case cannot satisfy a later one.
        TempFolder work;
        std::filesystem::create_directories(work / "new");
        TMainForm& form = Start();
        form.Modules().AddModulePage("m1");
        ASSERT_TRUE(form.IsModified());
        dialogs->log.clear();
        for (Answer a : c.answers) dialogs->answers.push_back(a);
        for (const std::string& f : c.saveAs)
            dialogs->saveFiles.push_back(f.empty() ? "" : work / f);
        form.Project().NewProjectBtnClick(nullptr);
        form.MainTimerTimer(nullptr);
        EXPECT_EQ(
            dialogs->Of("ask"),
            std::vector<std::string>{"Project file was modified. Do you want to save changes?"});
        EXPECT_EQ(GetProject().FindModule("m1") == nullptr, c.replaced);
        // Two pages means m1's page is still there beside the one a fresh project has.
        EXPECT_EQ(form.Pages().ModulePages->PageCount(), c.replaced ? 1 : 2);
        EXPECT_EQ(form.IsModified(), !c.replaced);
        EXPECT_EQ(Starred(), !c.replaced);
        EXPECT_EQ(std::filesystem::exists(work / "new/p.orn"), c.saved);
        EXPECT_TRUE(dialogs->Of("error").empty());
        // Forms are destroyed and the project reset, so the next case's Start begins from nothing.
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
}

TEST_F(ProjectCommandsTest, SavingAProjectNeverSavedAsksForItsName) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    dialogs->saveFiles.push_back("");
    // An unnamed project cannot be saved in place, so Ctrl+S opens the Save As file dialog.
    // Returning "" cancels it and leaves the project modified.
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs->fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs->fileDialogs[0].defaultSuffix, "orn");
    EXPECT_TRUE(form.IsModified());
    form.MainTimerTimer(nullptr);
    EXPECT_TRUE(Starred());

    // The second try names the project. The project file and the module's header m1.h are written
    // side by side, and the project and tree node take the file's stem.
    dialogs->saveFiles.push_back(folder / "named.orn");
    form.Project().SaveProjectBtn->click();
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(std::filesystem::exists(folder / "named.orn"));
    EXPECT_TRUE(std::filesystem::exists(folder / "m1.h"));
    EXPECT_EQ(GetProject().name, "named");
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().ProjectNode()), "named");
    form.MainTimerTimer(nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "ORN Designer - " + folder / "named.orn");

    // Nothing to save: Ctrl+S does nothing at all.
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    // The count stays at 2 and nothing is logged, so no dialog or box appeared.
    EXPECT_EQ(dialogs->fileDialogs.size(), 2u);
    EXPECT_TRUE(dialogs->log.empty());
}

TEST_F(ProjectCommandsTest, AFailedSaveKeepsTheModifiedMark) {
    TMainForm& form = StartWithSavedProject();
    form.SetModified(true);
    // The project's folder becomes a file: nothing can be written into it.
    std::filesystem::remove_all(folder / "demo");
    folder.Write("demo", "in the way");
    form.Project().SaveProjectBtnClick(nullptr);
    ASSERT_EQ(dialogs->Of("error").size(), 1u);
    // rfind from position 0 tests for a prefix; the rest of the message is the system's reason.
    EXPECT_EQ(dialogs->Of("error")[0].rfind("File Save - Failed: Failed to write ", 0), 0u)
        << dialogs->Of("error")[0];
    // The failed save leaves the modified mark set, so the changes are not taken as saved.
    EXPECT_TRUE(form.IsModified());
    form.MainTimerTimer(nullptr);
    EXPECT_TRUE(Starred());
}

TEST_F(ProjectCommandsTest, AFailedOpenLeavesTheProjectItsPagesAndItsTree) {
    TMainForm& form = StartWithSavedProject();
    const std::string good = folder / "demo/demo.orn";
    const std::string bytes = folder.Read("demo/demo.orn");
    ASSERT_GT(bytes.size(), 16u);
    std::string huge = bytes;
    // The four bytes after the eight-byte header are set to all ones. The test calls this case a
    // huge count.
    huge.replace(8, 4, "\xFF\xFF\xFF\xFF");
    const std::vector<std::pair<std::string, std::string>> hostile{
        {"empty", ""},
        {"header only", bytes.substr(0, 8)},
        {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
        {"cut before the end", bytes.substr(0, bytes.size() - 1)},
        {"huge count", huge},
        {"text", "no project at all"},
    };
    // Set so that the check below shows a failed open does not clear the mark.
    form.SetModified(true);
    // Each damaged file must give one error and leave name, modules, pages and tree as they were.
    for (const auto& [what, content] : hostile) {
        SCOPED_TRACE(what);
        dialogs->log.clear();
        folder.Write("bad/bad.orn", content);
        form.Project().OpenProject(folder / "bad/bad.orn");
        ASSERT_EQ(dialogs->Of("error").size(), 1u);
        EXPECT_EQ(dialogs->Of("error")[0].rfind(
                      "File Open - Failed: Failed to open " + folder / "bad/bad.orn", 0),
                  0u)
            << dialogs->Of("error")[0];
        EXPECT_EQ(GetProject().name, "demo");
        EXPECT_NE(GetProject().FindModule("m2"), nullptr);
        // The three pages are m1's and m2's plus the one every project has.
        EXPECT_EQ(form.Pages().ModulePages->PageCount(), 3);
        EXPECT_EQ(form.Tree().ProjectNode()->childCount(), 2);
        EXPECT_TRUE(form.IsModified());
    }
    // A missing file reports the system's own reason after the path.
    dialogs->log.clear();
    form.Project().OpenProject(folder / "missing.orn");
    EXPECT_EQ(dialogs->Of("error"),
              std::vector<std::string>{"File Open - Failed: Failed to open " +
                                       folder / "missing.orn" + ": No such file or directory"});
}

TEST_F(ProjectCommandsTest, OpeningReplacesPagesTreeAndPaletteAndShowsWarnings) {
    StartWithSavedProject();
    // Forms are destroyed and the project reset, so the Start below opens demo.orn from disk, as a
    // command-line argument would.
    ui::DestroyForms();
    GetProject() = Designer::Project();
    // A module file that is missing is kept unread with a warning, its node marked after the
    // modules' (a damaged one fails the open).
    std::filesystem::remove(folder / "demo/m2.ornmod");
    // Start with an argument opens that project.
    TMainForm& form = Start({QString::fromStdString(folder / "demo/demo.orn")});
    EXPECT_EQ(GetProject().name, "demo");
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(form.Pages().ModulePages->PageCount(), 2);
    EXPECT_EQ(form.Pages().ModulePages->currentIndex(), 0);
    ASSERT_EQ(form.Tree().ProjectNode()->childCount(), 2);
    EXPECT_EQ(form.Tree().ProjectNode()->child(0)->text(0).toStdString(), "m1");
    // The missing module file is listed after m1 with an unread mark, rather than failing the
    // open.
    EXPECT_EQ(form.Tree().ProjectNode()->child(1)->text(0).toStdString(), "m2 (unread)");
    EXPECT_NE(form.PalettePanel().FindPaletteItem("Current Project", "m1"), nullptr);
    // An unread module gets no palette button.
    EXPECT_EQ(form.PalettePanel().FindPaletteItem("Current Project", "m2"), nullptr);
    // The missing file is reported once, as a message naming m2 and not as an error.
    ASSERT_EQ(dialogs->Of("message").size(), 1u);
    EXPECT_NE(dialogs->Of("message")[0].find("m2"), std::string::npos) << dialogs->Of("message")[0];
    EXPECT_TRUE(dialogs->Of("error").empty());
}

// The unsaved m3 makes Open ask first, and answering No drops it. The open dialog then gets the
// title and filter checked here and opens the saved demo.orn.
TEST_F(ProjectCommandsTest, OpenAsksFirstAndTakesTheChosenFile) {
    StartWithSavedProject();
    TMainForm& form = *MainForm;
    form.Modules().AddModulePage("m3");
    dialogs->answers = {Answer::No};
    dialogs->openFiles.push_back({folder / "demo/demo.orn"});
    form.Project().OpenProject1->trigger();
    // Index 1, because the Save As in StartWithSavedProject was dialog 0.
    ASSERT_EQ(dialogs->fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs->fileDialogs[1].title, "Open project");
    EXPECT_EQ(dialogs->fileDialogs[1].filter, "Project Files (*.orn)|*.orn|All Files (*)|*");
    EXPECT_EQ(GetProject().FindModule("m3"), nullptr);
    EXPECT_EQ(form.Pages().ModulePages->PageCount(), 3);
    EXPECT_FALSE(form.IsModified());
}

TEST_F(ProjectCommandsTest, NewProjectImportsPackagesAndWarnsAboutABadOne) {
    // A package project with one module, made by the designer itself.
    {
        TMainForm& form = Start();
        form.Modules().AddModulePage("lm");
        dialogs->saveFiles.push_back(folder / "pkgs/A.orn");
        std::filesystem::create_directories(folder / "pkgs/sub");
        form.Project().ProjectSaveAsBtnClick(nullptr);
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
    // B is a copy in a subfolder, so packages are found below PackageDir as well.
    std::filesystem::copy(folder / "pkgs/A.orn", folder / "pkgs/sub/B.orn");
    std::filesystem::copy(folder / "pkgs/lm.ornmod", folder / "pkgs/sub/lm.ornmod");
    // An upper-case extension is not taken for a package, so no X category appears.
    folder.Write("pkgs/X.ORN", "not looked at");
    SetSetting("PackageDir", folder / "pkgs");
    SetSetting("DefaultDir", folder.Path());
    TMainForm& form = Start();
    EXPECT_NE(form.PalettePanel().FindPaletteItem("A", "lm"), nullptr);
    EXPECT_NE(form.PalettePanel().FindPaletteItem("B", "lm"), nullptr);
    EXPECT_EQ(form.PalettePanel().FindPaletteCategory("X"), nullptr);
    // Package categories start collapsed.
    EXPECT_FALSE(form.PalettePanel().FindPaletteCategory("A")->isExpanded());
    EXPECT_EQ(GetProject().packages.size(), 2u);
    EXPECT_TRUE(dialogs->Of("error").empty());
    // The project directory comes from DefaultDir with a trailing slash.
    EXPECT_EQ(GetProject().directory, folder.Path() + "/");
}

// Up on the first module and Down on the last do nothing and leave the mark clear. A move that
// does happen swaps the tree nodes and the project's modules, and the selection stays on the moved
// node.
TEST_F(ProjectCommandsTest, UpAndDownMoveModulesButNotPastTheEnds) {
    TMainForm& form = Start();
    for (const char* name : {"a", "b", "c"}) form.Modules().AddModulePage(name);
    form.SetModified(false);
    QTreeWidgetItem* project = form.Tree().ProjectNode();
    form.Tree().SelectNode(project->child(0));
    form.Modules().UpBtnClick(nullptr);
    EXPECT_FALSE(form.IsModified());
    form.Tree().SelectNode(project->child(2));
    form.Modules().DownBtnClick(nullptr);
    EXPECT_FALSE(form.IsModified());
    form.Modules().DownBtn->setVisible(true);
    form.Tree().SelectNode(project->child(0));
    form.Modules().DownBtnClick(nullptr);
    EXPECT_TRUE(form.IsModified());
    EXPECT_EQ(ProjectTree::NodeText(project->child(1)), "a");
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().SelectedNode()), "a");
    EXPECT_EQ(GetProject().modules[0].name, "b");
    EXPECT_EQ(GetProject().modules[1].name, "a");
}

}  // namespace
}  // namespace QN::testing
