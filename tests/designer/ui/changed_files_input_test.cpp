// Saving with Ctrl+S over files that changed since the window read them: an edit in another
// editor while the window stayed in front, and another designer's save of the same project.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"

#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <functional>

namespace QN::testing {
namespace {

namespace fs = std::filesystem;

class ChangedFilesInput : public UiTest {
protected:
    // The project kp with K1, saved by the designer's own code, opened in the window.
    TMainForm& OpenK1() {
        Designer::Project kp;
        kp.SetPath(folder / "kp.orn");
        kp.AddModule("K1").headerUserCode = "\nint typedInTheDesigner;";
        kp.Save();
        RealDialogs real;
        ModalAnswers answers;
        answers.Return();  // the About box
        TMainForm& form = Start({QString::fromStdString(folder / "kp.orn")});
        EXPECT_TRUE(answers.WaitAllGiven());
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.setFocus();
        // The start's own activation came while the About box was open; the window's tick looks
        // at the files then, and must have done so before the test changes one.
        SettleTick();
        return form;
    }

    // Changes the drawing (a module added) and presses Ctrl+S with the boxes answered by the
    // buttons given; the boxes seen.
    static std::vector<std::string> ChangeAndSave(TMainForm& form,
                                                  const std::vector<std::string>& buttons) {
        ClickAt(form.Modules().NewModuleBtn);
        form.activateWindow();
        form.setFocus();
        Settle();
        RealDialogs real;
        ModalAnswers answers;
        for (const std::string& button : buttons) answers.Click(button);
        PressKey(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(answers.WaitAllGiven());
        return answers.seen;
    }
};

// The header's region edited in another editor while the window stays the active one, then
// brought back with an older time: Ctrl+S carries the edit into the save and says so.
TEST_F(ChangedFilesInput, AnOutsideEditOfTheUserCodeSurvivesCtrlS) {
    TMainForm& form = OpenK1();
    std::string header = folder.Read("K1.h");
    const std::size_t at = header.find("int typedInTheDesigner;");
    ASSERT_NE(at, std::string::npos);
    header.replace(at, std::string("int typedInTheDesigner;").size(), "int typedOutside;");
    folder.Write("K1.h", header);
    fs::last_write_time(folder / "K1.h",
                        fs::last_write_time(folder / "K1.h") - std::chrono::hours(72));

    const std::vector<std::string> seen = ChangeAndSave(form, {"OK"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("The user code of " + folder / "K1.h" +
                           ", changed outside the designer, is taken into the save"),
              std::string::npos)
        << seen[0];
    EXPECT_NE(folder.Read("K1.h").find("int typedOutside;"), std::string::npos);
    EXPECT_FALSE(form.IsModified());
    EXPECT_NE(Designer::GetProject().FindModule("K1")->headerUserCode.find("int typedOutside;"),
              std::string::npos);
}

// Another designer saved the project since the window opened it: Ctrl+S asks; Cancel writes
// nothing, Overwrite writes and keeps the other's module file beside its own.
TEST_F(ChangedFilesInput, AnotherDesignersSaveIsNotDroppedUnasked) {
    TMainForm& form = OpenK1();
    Designer::Project other;
    other.Open(folder / "kp.orn");
    other.FindModule("K1")->pageWidth = 4;
    other.Save();
    const std::string others = folder.Read("K1.ornmod");

    std::vector<std::string> seen = ChangeAndSave(form, {"Cancel"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find(folder / "K1.ornmod" + " (changed since the designer read or wrote it)"),
              std::string::npos)
        << seen[0];
    EXPECT_EQ(folder.Read("K1.ornmod"), others);
    EXPECT_TRUE(form.IsModified());

    seen = ChangeAndSave(form, {"Overwrite"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(folder.Read("K1.ornmod.replaced"), others);
    EXPECT_NE(folder.Read("K1.ornmod"), others);
    EXPECT_FALSE(form.IsModified());
}

}  // namespace
}  // namespace QN::testing
