// Save As as a user goes through it: the file dialog answered by typing a name, a failure box
// answered with Return, and Ctrl+S afterwards.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"

#include <QTest>
#include <QToolButton>

#include <filesystem>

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

// Save As into the folder of another project whose module has the name of one of ours: the
// window asks once, listing that project's files; No writes nothing, Yes replaces them.
TEST_F(SaveAsInput, SaveAsOntoAnotherProjectsModulesAsksOnceAndNoWritesNothing) {
    SetSetting("DefaultDir", folder.Path());
    const std::string shared = folder / "shared";
    std::filesystem::create_directory(shared);
    Designer::Project other;
    other.SetPath(shared + "/other.orn");
    other.AddModule("road1").headerUserCode = "\n// the other project's code";
    other.Save();
    const std::string otherHeader = ReadFileBytes(shared + "/road1.h");
    const std::string otherModule = ReadFileBytes(shared + "/road1.ornmod");

    TMainForm& form = Start();
    form.Modules().AddModulePage("road1");
    const std::string question = "ORN Designer 2.0: Replace 3 files of another project?\n\n" +
                                 shared + "/road1.h\n" + shared + "/road1.cpp\n" + shared +
                                 "/road1.ornmod";
    RealDialogs real;
    const auto saveAsAnswering = [&](const std::string& answer) {
        ModalAnswers answers;
        answers.TypeFileName(shared + "/road.orn").Click(answer);
        ClickAt(form.Project().ProjectSaveAsBtn);
        ASSERT_TRUE(answers.WaitAllGiven());
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_EQ(answers.seen[1], question);
        Settle();
    };
    saveAsAnswering("No");
    EXPECT_FALSE(std::filesystem::exists(shared + "/road.orn"));
    EXPECT_EQ(ReadFileBytes(shared + "/road1.h"), otherHeader);
    EXPECT_EQ(ReadFileBytes(shared + "/road1.ornmod"), otherModule);
    EXPECT_EQ(GetProject().name, "project1");
    EXPECT_TRUE(form.IsModified());

    saveAsAnswering("Yes");
    EXPECT_TRUE(std::filesystem::exists(shared + "/road.orn"));
    EXPECT_NE(ReadFileBytes(shared + "/road1.h"), otherHeader);
    EXPECT_FALSE(form.IsModified());
}

// Save As onto another project of the same name in its folder: after the file dialog's own
// question, the window asks whether to replace that project's file and header; No writes nothing.
TEST_F(SaveAsInput, SaveAsOntoAnotherProjectOfTheSameNameAsksAndNoWritesNothing) {
    SetSetting("DefaultDir", folder.Path());
    const std::string x2 = folder / "x2";
    std::filesystem::create_directory(x2);
    Designer::Project other;
    other.SetPath(x2 + "/kp.orn");
    other.AddModule("M0");
    other.AddModule("M1");
    other.defines[0] = "THEIRS";
    other.Save();
    const std::string otherFile = ReadFileBytes(x2 + "/kp.orn");
    const std::string otherHeader = ReadFileBytes(x2 + "/kp.h");

    TMainForm& form = Start();
    form.Modules().AddModulePage("road1");
    RealDialogs real;
    ModalAnswers answers;
    answers.TypeFileName(x2 + "/kp.orn").Click("Yes").Click("No");
    ClickAt(form.Project().ProjectSaveAsBtn);
    ASSERT_TRUE(answers.WaitAllGiven());
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[2], "ORN Designer 2.0: Replace 2 files of another project?\n\n" + x2 +
                                   "/kp.h\n" + x2 + "/kp.orn");
    EXPECT_EQ(ReadFileBytes(x2 + "/kp.orn"), otherFile);
    EXPECT_EQ(ReadFileBytes(x2 + "/kp.h"), otherHeader);
    EXPECT_FALSE(std::filesystem::exists(x2 + "/road1.h"));
    EXPECT_EQ(GetProject().name, "project1");
    EXPECT_TRUE(form.IsModified());
}

}  // namespace
}  // namespace QN::testing
