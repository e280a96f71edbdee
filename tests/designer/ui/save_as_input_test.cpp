// Save As as a user goes through it: the file dialog answered by typing a name, a failure box
// answered with Return, and Ctrl+S afterwards.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"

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
                               " files of another project?\n";
        for (const std::string& name : row.question) question += "\n" + work / name;
        const auto saveAsAnswering = [&](const std::string& answer) {
            ModalAnswers answers;
            answers.TypeFileName(work / (row.saveAs + ".orn"));
            if (row.fileDialogAsks) answers.Click("Yes");
            answers.Click(answer);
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

}  // namespace
}  // namespace QN::testing
