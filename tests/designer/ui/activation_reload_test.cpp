// The user code edited outside the designer comes back when the user returns to the program,
// and only then: a module opened from another folder and the program's own dialogs are no edit.
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <filesystem>

namespace QN::testing {
namespace {

using Designer::GetProject;
namespace fs = std::filesystem;

class ActivationReload : public UiTest {
protected:
    // The user goes to another program and comes back. The offscreen platform has no other
    // program to go to; its application state is told as the window system tells it.
    static void SwitchAwayAndBack() {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        Settle();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        Settle();
    }

    // A project "lib" in folder lib/ with the module counter and its user code, saved there.
    void SaveLibrary() {
        fs::create_directories(folder / "lib");
        Designer::Project lib;
        lib.name = "lib";
        lib.directory = folder / "lib/";
        lib.AddModule("counter").headerUserCode = "\n// kept by the user\n";
        GetProject() = lib;
        GetProject().Save();
        GetProject() = Designer::Project();
    }
};

TEST_F(ActivationReload, OnlyAnEditOutsideTheProgramIsTakenBack) {
    SaveLibrary();
    fs::create_directories(folder / "road");
    TMainForm& form = Start();
    GetProject().name = "road";
    GetProject().directory = folder / "road/";
    GetProject().storedIn = GetProject().directory;  // as if opened from there
    form.Tree().RebuildTree();
    form.SetModified(false);

    RealDialogs real;
    {
        ModalAnswers answers;
        answers.TypeFileName(folder / "lib/counter.ornmod");
        ClickAt(form.Modules().OpenModuleBtn);
        ASSERT_TRUE(answers.WaitAllGiven());
        SwitchAwayAndBack();
        Settle(100);
        // The dialog closed and the user came back: nothing was edited, no box.
        EXPECT_EQ(answers.seen.size(), 1u) << answers.seen.back();
    }
    const Designer::Module* counter = GetProject().FindModule("counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(counter->headerUserCode.find("// kept by the user"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "road/counter.h"));  // nothing copied in
    EXPECT_TRUE(form.IsModified());
    GetProject().Save();

    // An editor outside changes the saved header; coming back takes its user code.
    std::string header = folder.Read("road/counter.h");
    const std::string kept = "// kept by the user";
    header.replace(header.find(kept), kept.size(), "// changed outside");
    folder.Write("road/counter.h", header);
    fs::last_write_time(folder / "road/counter.h",
                        fs::last_write_time(folder / "lib/counter.h") + std::chrono::seconds(5));
    form.SetModified(false);
    ModalAnswers answers;
    answers.Return();
    SwitchAwayAndBack();
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"ORN Designer 2.0: Modules were updated"}));
    EXPECT_NE(GetProject().FindModule("counter")->headerUserCode.find("// changed outside"),
              std::string::npos);
    EXPECT_TRUE(form.IsModified());
}

}  // namespace
}  // namespace QN::testing
