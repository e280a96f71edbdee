// Save As as a user goes through it: the file dialog answered by typing a name, a failure box
// answered with Return, and Ctrl+S afterwards.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QN::testing {
namespace {

using Designer::GetProject;

class SaveAsInput : public UiTest {
protected:
    std::string Caption() const { return MainForm->windowTitle().toStdString(); }
};

TEST_F(SaveAsInput, AFailedSaveAsKeepsThePlaceAndTheMarkAndSaysWhy) {
    SetSetting("DefaultDir", folder.Path());
    TMainForm& form = Start();
    form.Modules().AddModulePage("road1");
    folder.Write("in-the-way", "a file where a folder should be");
    struct Row {
        std::string path;
        std::string reason;
    } rows[] = {
        {folder / "missing/road.orn", "No such file or directory"},
        {folder / "in-the-way/road.orn", "Not a directory"},
    };
    RealDialogs real;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        ModalAnswers answers;
        answers.TypeFileName(row.path).Return();
        ClickAt(form.Project().ProjectSaveAsBtn);
        ASSERT_TRUE(answers.WaitAllGiven());
        ASSERT_EQ(answers.seen.size(), 2u);
        const std::string folderOfIt = row.path.substr(0, row.path.rfind('/'));
        EXPECT_EQ(answers.seen[1], "ORN Designer 2.0: File Save - Failed: Failed to write " +
                                       folderOfIt + "/road1.h: " + row.reason);
        SettleTick();  // the caption follows at the window's tick
        EXPECT_EQ(GetProject().name, "project1");
        EXPECT_EQ(GetProject().directory, folder.Path() + "/");
        EXPECT_EQ(Caption(), "ORN Designer - " + folder.Path() + "/project1.orn*");
        EXPECT_TRUE(form.IsModified());
    }

    // Ctrl+S asks again, and saves where the user now says.
    ModalAnswers answers;
    answers.TypeFileName(folder / "road.orn");
    // The window takes the focus back as a window manager gives it once the boxes are gone; the
    // activation is asynchronous, so the keys wait for it.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.setFocus();
    Settle();
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(std::filesystem::exists(folder / "road.orn"));
    EXPECT_TRUE(std::filesystem::exists(folder / "road1.h"));
    SettleTick();
    EXPECT_EQ(Caption(), "ORN Designer - " + folder.Path() + "/road.orn");
}

// Save As into the folder of another project, onto its module of the name of one of ours or onto
// its project file of the same name: after the file dialog's own question, if any, the window asks
// once, listing that project's files; No writes nothing, Yes replaces them.
TEST_F(SaveAsInput, SaveAsOntoAnotherProjectsFilesAsksOnceAndNoWritesNothing) {
    struct Row {
        const char* what;
        std::string otherName;                  // the other project's name in the folder
        std::vector<std::string> otherModules;  // the first with user code of its own
        std::string saveAs;                     // our project's name there
        bool fileDialogAsks;                    // whether the file dialog asks to replace first
        std::vector<std::string> question;      // the files the window lists
    };
    const Row rows[] = {
        {"a module of one of our names",
         "other",
         {"road1"},
         "road",
         false,
         {"road1.h", "road1.cpp", "road1.ornmod"}},
        {"a project of our name", "road", {"M0", "M1"}, "road", true, {"road.h", "road.orn"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder work;
        SetSetting("DefaultDir", work.Path());
        Designer::Project other;
        other.SetPath(work / (row.otherName + ".orn"));
        for (const std::string& name : row.otherModules) other.AddModule(name);
        other.modules.front().headerUserCode = "\n// the other project's code";
        other.defines[0] = "THEIRS";
        other.Save();
        const auto files = [&work] {
            std::map<std::string, std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(work.Path()))
                found[entry.path().filename()] = ReadFileBytes(entry.path());
            return found;
        };
        const std::map<std::string, std::string> before = files();

        TMainForm& form = Start();
        form.Modules().AddModulePage("road1");
        std::optional<RealDialogs> real;
        real.emplace();  // after the start: the About box it shows is the fakes' to answer
        std::string question = "ORN Designer 2.0: Replace " + std::to_string(row.question.size()) +
                               " files of another project?";
        for (const std::string& name : row.question) question += "\n" + work / name;
        const auto saveAsAnswering = [&](const std::string& answer) {
            ModalAnswers answers;
            answers.TypeFileName(work / (row.saveAs + ".orn"));
            if (row.fileDialogAsks) answers.Click("Yes");
            // The files in a list that scrolls, however many there are.
            answers.Do([&](QWidget& box) {
                const auto* list = box.findChild<QListWidget*>("FileList");
                EXPECT_TRUE(list != nullptr && list->count() == int(row.question.size()));
                SaveScreenshot(box, "replace_files_of_another_project");
                // No is the default: Return answers it.
                if (answer == "No") QTest::keyClick(&box, Qt::Key_Return);
                else EXPECT_TRUE(ClickButton(&box, QString::fromStdString(answer)));
            });
            ClickAt(form.Project().ProjectSaveAsBtn);
            ASSERT_TRUE(answers.WaitAllGiven());
            ASSERT_EQ(answers.seen.size(), row.fileDialogAsks ? 3u : 2u);
            EXPECT_EQ(answers.seen.back(), question);
            Settle();
        };
        saveAsAnswering("No");
        EXPECT_EQ(files(), before);
        EXPECT_EQ(GetProject().name, "project1");
        EXPECT_TRUE(form.IsModified());

        saveAsAnswering("Yes");
        EXPECT_NE(ReadFileBytes(work / row.question.front()), before.at(row.question.front()));
        EXPECT_EQ(GetProject().GetFileName(), work / (row.saveAs + ".orn"));
        EXPECT_FALSE(form.IsModified());
        real.reset();
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
}

// Ctrl+S pressed as a user does: into the main window, once it is active again.
void PressSave(TMainForm& form) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.setFocus();
    Settle();
    PressKey(Qt::Key_S, Qt::ControlModifier);
}

// "Never saved" is a project without a file, whatever its name: Ctrl+S saves a project saved or
// opened as project1 in place without a dialog, and asks for a file only for a project that has
// none, whatever its name.
TEST_F(SaveAsInput, CtrlSSavesInPlaceEveryProjectThatHasAFileWhateverItsName) {
    SetSetting("DefaultDir", folder.Path());
    const std::string plain = folder / "plain";
    std::filesystem::create_directories(plain);
    {
        TMainForm& form = Start();
        form.Modules().AddModulePage("m1");
        RealDialogs real;
        ModalAnswers answers;
        answers.TypeFileName(plain + "/project1.orn");
        ClickAt(form.Project().ProjectSaveAsBtn);
        ASSERT_TRUE(answers.WaitAllGiven());
        ASSERT_FALSE(form.IsModified());

        // Saved as project1: Ctrl+S saves there, every time, and asks nothing.
        for (const char* module : {"m2", "m3"}) {
            form.Modules().AddModulePage(module);
            ModalAnswers none;
            PressSave(form);
            SettleTick();
            EXPECT_EQ(none.seen, std::vector<std::string>{}) << module;
            EXPECT_TRUE(std::filesystem::exists(plain + "/" + module + ".ornmod")) << module;
            EXPECT_FALSE(form.IsModified()) << module;
            EXPECT_EQ(Caption(), "ORN Designer - " + plain + "/project1.orn");
        }
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
    {
        // Opened as project1 (here from the command line): the same.
        TMainForm& form = Start({QString::fromStdString(plain + "/project1.orn")});
        form.Modules().AddModulePage("m4");
        RealDialogs real;
        ModalAnswers none;
        PressSave(form);
        SettleTick();
        EXPECT_EQ(none.seen, std::vector<std::string>{});
        EXPECT_TRUE(std::filesystem::exists(plain + "/m4.ornmod"));
        EXPECT_FALSE(form.IsModified());
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
    {
        // A new project given another name has still no file: Ctrl+S asks where it goes.
        TMainForm& form = Start();
        form.Modules().AddModulePage("m5");
        GetProject().name = "road";
        RealDialogs real;
        ModalAnswers answers;
        answers.TypeFileName(folder / "road.orn");
        PressSave(form);
        ASSERT_TRUE(answers.WaitAllGiven());
        EXPECT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(folder / "road.orn"));
        EXPECT_FALSE(form.IsModified());
    }
}

// The title's mark says whether the project differs from its file: a Save As that writes nothing
// (the user would not replace another project's files, or the folder cannot be written) leaves
// it as it was, marked or not.
TEST_F(SaveAsInput, ASaveAsThatWritesNothingLeavesTheMarkAsItWas) {
    SetSetting("DefaultDir", folder.Path());
    const std::string theirs = folder / "theirs";
    Designer::Project other;
    other.SetPath(theirs + "/other.orn");
    std::filesystem::create_directories(theirs);
    other.AddModule("road1");
    other.Save();
    const std::string saved = folder / "mine/road.orn";
    std::filesystem::create_directories(folder / "mine");
    Designer::Project mine;
    mine.SetPath(saved);
    mine.AddModule("road1");
    mine.Save();

    struct Row {
        const char* what;
        bool modified;  // whether the project has unsaved changes before the Save As
        std::string target;
        std::vector<std::string> boxes;  // the buttons that answer the boxes after the file dialog
    };
    const Row rows[] = {
        {"No to replacing another project's files", false, theirs + "/road.orn", {"No"}},
        {"No to replacing another project's files", true, theirs + "/road.orn", {"No"}},
        {"a folder that is not there", false, folder / "missing/road.orn", {"OK"}},
        {"a folder that is not there", true, folder / "missing/road.orn", {"OK"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + (row.modified ? ", modified" : ", saved"));
        TMainForm& form = Start({QString::fromStdString(saved)});
        if (row.modified) form.Modules().AddModulePage("road2");
        SettleTick();
        const std::string mark = row.modified ? "*" : "";
        ASSERT_EQ(Caption(), "ORN Designer - " + saved + mark);

        RealDialogs real;
        ModalAnswers answers;
        answers.TypeFileName(row.target);
        for (const std::string& button : row.boxes) answers.Click(button);
        ClickAt(form.Project().ProjectSaveAsBtn);
        ASSERT_TRUE(answers.WaitAllGiven());
        EXPECT_EQ(answers.seen.size(), 1 + row.boxes.size());
        SettleTick();
        EXPECT_EQ(form.IsModified(), row.modified);
        EXPECT_EQ(Caption(), "ORN Designer - " + saved + mark);
        EXPECT_EQ(GetProject().GetFileName(), saved);
        ui::DestroyForms();
        GetProject() = Designer::Project();
    }
}

}  // namespace
}  // namespace QN::testing
