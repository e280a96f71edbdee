/*
 * Tests of the main window's life cycle, driven through the `UiTest` fixture. `Start()` builds the
 * window. The fake `dialogs` take queued answers and save paths and log every box, which
 * `Of("ask")`, `Of("error")` and `Of("message")` read back by kind. The cases cover closing with
 * and without saving, settings that cannot be written, failures and busy commands during a close,
 * restoring the position, help, guarded exceptions, tab changes, Escape routing, outside edits and
 * the timer's states. A test that calls `Start()` more than once must call `ui::DestroyForms()`
 * and reset `GetProject()` between starts.
 */
#include "ui_fixture.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/help_view.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "platform/exception.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace QN::testing {
namespace {

using Designer::GetProject;
using ui::Answer;

using LifeCycleTest = UiTest;

// Each case queues its answers before the close, then checks whether the window closed, how many
// questions were asked, whether the module file was written, the errors shown and whether the
// position was saved.
TEST_F(LifeCycleTest, CloseAsksSavesAndWritesThePosition) {
    // `Unchanged` is saved and left as it is, so the close asks nothing. `Named` is saved once and
    // then changed. `NeverSaved` is changed with no file name and no queued save path, so Yes
    // opens a save dialog that returns nothing. `NamedUnwritable` is named, but its folder is
    // replaced by a file before the close.
    enum class Project { Unchanged, Named, NeverSaved, NamedUnwritable };
    struct Case {
        const char* what;
        Project project;
        std::vector<Answer> answers;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"nothing to save", Project::Unchanged, {}, true, false},
        {"cancel", Project::Named, {Answer::Cancel}, false, false},
        {"no", Project::Named, {Answer::No}, true, false},
        {"yes", Project::Named, {Answer::Yes}, true, true},
        {"yes, save as cancelled", Project::NeverSaved, {Answer::Yes}, false, false},
        {"yes, save fails", Project::NamedUnwritable, {Answer::Yes}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder work;
        // The position is cleared so the check at the end shows whether this close wrote it.
        SetSetting("position", "");
        TMainForm& form = Start();
        if (c.project != Project::NeverSaved) {
            // Save-as takes the queued path, so the project is named before `m1` makes it
            // modified.
            dialogs->saveFiles.push_back(work / "p.orn");
            form.Project().ProjectSaveAsBtnClick(nullptr);
        }
        if (c.project != Project::Unchanged) form.Modules().AddModulePage("m1");
        if (c.project == Project::NamedUnwritable) {
            // A plain file now stands where the folder was, so writing `m1.ornmod` under it fails
            // and the close reports exactly one error.
            std::filesystem::remove_all(work.Path());
            std::ofstream(work.Path()) << "a file where the folder was";
        }
        // The log is cleared so the ask and error counts cover only the close.
        dialogs->log.clear();
        for (Answer a : c.answers) dialogs->answers.push_back(a);
        EXPECT_EQ(form.close(), c.closed);
        // One question per queued answer: zero for the unchanged project and one otherwise.
        EXPECT_EQ(dialogs->Of("ask").size(), c.answers.size());
        EXPECT_EQ(std::filesystem::exists(work / "m1.ornmod"), c.saved);
        EXPECT_EQ(dialogs->Of("error").size(), c.project == Project::NamedUnwritable ? 1u : 0u);
        std::istringstream position(Setting("position"));
        int l = 0, t = 0, w = 0, h = 0;
        // The stream yields four integers only if the close wrote the position. For example "40 30
        // 700 500" parses, while the cleared "" fails, so parsing must succeed exactly when the
        // window closed.
        EXPECT_EQ(static_cast<bool>(position >> l >> t >> w >> h), c.closed) << Setting("position");
        // Each case cleans up before the next one: the forms are destroyed, the folder is removed
        // and the project is reset, so the next `Start()` begins fresh.
        ui::DestroyForms();
        std::filesystem::remove_all(work.Path());
        GetProject() = Designer::Project();
    }
}

// The file of a setting of the designer, as the settings store keeps it.
std::filesystem::path SettingFile(const std::string& name) {
    return std::filesystem::path(platform::SettingsDirectory()) /
           "HKEY_CURRENT_USER/SOFTWARE/Quenor" / Designer::GetProductName() / ("=" + name);
}

// Settings the window writes on its own account, which nothing can write: the window's place at
// the close (a folder stands where its file goes) and the recent list at a save (it lies on a file
// system that takes no writes). Each is said with its reason; the close and the save happen.
TEST_F(LifeCycleTest, ASettingTheWindowCannotWriteIsSaidWithItsReason) {
    // Both failure messages begin with this text, followed by the setting's name and the reason.
    const std::string prefix = "Cannot write the setting " + Designer::GetSettingsKey();
    TempFolder work;
    SetSetting("Recent", "");
    std::filesystem::remove(SettingFile("Recent"));
    // Recent's file becomes a symlink into `/proc`, which takes no writes, so storing the recent
    // list fails while the project save itself succeeds.
    std::filesystem::create_symlink("/proc/version", SettingFile("Recent"));
    TMainForm& form = Start();
    dialogs->saveFiles.push_back(work / "p.orn");
    form.Project().ProjectSaveAsBtnClick(nullptr);
    EXPECT_TRUE(std::filesystem::exists(work / "p.orn"));
    // `rfind(x, 0) == 0` tests that the text starts with `x`; status panel 4 carries the failure.
    EXPECT_EQ(form.PanelText(4).rfind(prefix + "Recent: ", 0), 0u) << form.PanelText(4);

    SetSetting("position", "");
    std::filesystem::remove(SettingFile("position"));
    // A folder where the position file goes makes the close's write fail, yet `close()` still
    // returns true and shows one message.
    std::filesystem::create_directory(SettingFile("position"));
    dialogs->log.clear();
    EXPECT_TRUE(form.close());
    ASSERT_EQ(dialogs->Of("message").size(), 1u);
    EXPECT_EQ(dialogs->Of("message")[0].rfind(prefix + "position: ", 0), 0u)
        << dialogs->Of("message")[0];
    ui::DestroyForms();
    std::filesystem::remove(SettingFile("Recent"));
    std::filesystem::remove(SettingFile("position"));
}

// A failure while the close asks to save (here the file dialog of a never-saved project fails)
// is shown, and the window stays open with the unsaved work.
TEST_F(LifeCycleTest, AFailureWhileClosingKeepsTheWindowAndTheWork) {
    struct FailingDialogs : FakeDialogs {
        // The project was never saved, so answering Yes at the close leads into `SaveFile`, which
        // throws.
        std::string SaveFile(const ui::FileDialogOptions&) override {
            throw QN::Exception("the file dialog failed");
        }
    };
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    auto failing = std::make_unique<FailingDialogs>();
    failing->answers = {Answer::Yes};
    // A reference is taken before the `unique_ptr` moves into `services`; the object stays alive
    // while those services are installed.
    const FailingDialogs& seen = *failing;
    ui::UiServices services;
    services.dialogs = std::move(failing);
    services.shell = std::make_unique<FakeShell>();
    services.printers = std::make_unique<FakePrinters>(folder.Path());
    // `InstallServices` hands back the services it replaces; they are put back at the end so the
    // fixture's own fakes are in place again.
    ui::UiServices saved = ui::InstallServices(std::move(services));
    EXPECT_FALSE(form.close());
    EXPECT_EQ(seen.Of("error"), std::vector<std::string>{"the file dialog failed"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.IsModified());
    ui::InstallServices(std::move(saved));
}

TEST_F(LifeCycleTest, AClosingWindowWaitsForALongCommand) {
    TMainForm& form = Start();
    {
        // While `busy` lives, the close is refused, and the new-project command leaves the project
        // as it is: `m1` is still found.
        BusyScope busy(form);
        EXPECT_FALSE(form.close());
        form.Modules().AddModulePage("m1");
        form.Project().NewProjectBtnClick(nullptr);
        EXPECT_NE(GetProject().FindModule("m1"), nullptr);
    }
    // The `m1` page marked the project modified; clearing the flag lets the close succeed without
    // asking.
    form.SetModified(false);
    EXPECT_TRUE(form.close());
}

TEST_F(LifeCycleTest, ThePositionIsRestoredOntoTheScreen) {
    const QRect screen = QApplication::primaryScreen()->availableVirtualGeometry();
    // The setting reads left, top, width and height, matched against the frame geometry.
    SetSetting("position", "40 30 700 500");
    TMainForm& form = Start();
    EXPECT_EQ(form.frameGeometry(), QRect(40, 30, 700, 500));
    ui::DestroyForms();
    // An x of 99999 lies off every screen; the window is moved into the available area with its
    // size kept. The trailing space must not break parsing.
    SetSetting("position", "99999 -500 700 500 ");
    TMainForm& far = Start();
    EXPECT_TRUE(screen.contains(far.frameGeometry())) << far.frameGeometry().x();
    EXPECT_EQ(far.frameGeometry().size(), QSize(700, 500));
}

TEST_F(LifeCycleTest, HelpFollowsTheSetting) {
    SetSetting("HelpFile", "local");
    TMainForm& form = Start();
    const std::string local = form.Pages().CppWebBrowser1->Target();
    // The last 15 characters are exactly "/Help/help.html".
    EXPECT_EQ(local.substr(local.size() - 15), "/Help/help.html");
    EXPECT_NE(form.Pages().CppWebBrowser1->toPlainText().indexOf("Project Manager"), -1);
    // "Local" differs from "local" only in case, yet the help target becomes an https address.
    SetSetting("HelpFile", "Local");
    form.Pages().ShowHelpPage();
    EXPECT_EQ(form.Pages().CppWebBrowser1->Target().rfind("https://", 0), 0u);
}

TEST_F(LifeCycleTest, AnEscapingExceptionBecomesOneBoxAndTheProgramGoesOn) {
    Start();
    // The text is shown for the `QN` exception, the standard exception and the thrown string; the
    // thrown int falls back to the generic message.
    const std::vector<std::function<void()>> throwers{
        [] { throw Exception("model failure"); },
        [] { throw std::out_of_range("vector::_M_range_check"); },
        [] { throw std::string("package text"); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        // `Guarded` wraps each thrower run from the event loop; the 20 ms wait lets the zero-delay
        // timer fire before the next one.
        QTimer::singleShot(0, MainForm, ui::Guarded(thrower));
        QTest::qWait(20);
    }
    EXPECT_EQ(dialogs->Of("error"),
              (std::vector<std::string>{"model failure", "vector::_M_range_check", "package text",
                                        "An unexpected error occurred."}));
    // A handler bound to a button is guarded the same way.
    MainForm->Modules().NewModuleBtn->click();
    // The button's handler still runs after the exceptions, so the program went on.
    EXPECT_NE(GetProject().FindModule("module1"), nullptr);
}

TEST_F(LifeCycleTest, TabClicksRunThePageChangeButActivationFromCodeDoesNot) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    form.Modules().AddModulePage("m2");
    int changes = 0;
    QObject::connect(form.Pages().ModulePages, &ModulePageControl::Change, &form,
                     [&changes] { ++changes; });
    // Activating a page from code and showing help move the tabs without emitting `Change`.
    form.Pages().ActivateModulePage("m1");
    form.Help2Click(nullptr);
    EXPECT_EQ(changes, 0);
    // Index 0 is the page that `Help2Click` brings to the front.
    EXPECT_EQ(form.Pages().ModulePages->currentIndex(), 0);

    form.Pages().ActiveModuleForm();
    QTabBar* bar = form.Pages().ModulePages->tabBar();
    // Tab 2 is `m2`'s page, after tab 0 and `m1` at tab 1.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.Pages().ModulePages->currentIndex(), 2);
    // The change selected the page's module node and showed its page.
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().SelectedNode()), "m2");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(changes, 2);
    // Clicking tab 0 selects the root node "Designer" rather than a module node.
    EXPECT_EQ(ProjectTree::NodeText(form.Tree().SelectedNode()), "Designer");
}

TEST_F(LifeCycleTest, EscapeReachesTheEditorButNotADialogNorTheHomePage) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    TModuleForm* editor = form.Pages().ActiveModuleForm();
    ASSERT_NE(editor, nullptr);
    // A tool other than Arrow is set so the Escape's effect shows as a return to Arrow.
    editor->MouseState = QN::Editor::MouseState::InsertInPort;
    // Whichever control of the editor has the focus, the code editors included.
    auto* code = editor->findChild<QWidget*>("HeaderEdit");
    ASSERT_NE(code, nullptr);
    // The editor's inner tabs are switched to the header code page so that `code` can take the
    // focus.
    editor->ModulePages->setCurrentIndex(editor->ModulePages->indexOf(code));
    code->setFocus();
    ASSERT_EQ(form.focusWidget(), code);
    QTest::keyClick(code, Qt::Key_Escape);
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::Arrow);

    // A message box over the window gets its Escape; the tool stays.
    editor->MouseState = QN::Editor::MouseState::InsertOutPort;
    QMessageBox* box = new QMessageBox(QMessageBox::Information, "t", "x", QMessageBox::Ok, &form);
    // `open()` shows the box without blocking; deleting it on close keeps the window's children
    // clean once Escape dismisses it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::InsertOutPort);

    // On the Home page every key reaches the focused control.
    form.Help2Click(nullptr);
    // The line edit is parented to the Home sheet, so it is destroyed with the form.
    auto* line = new QLineEdit(form.Pages().HomeTabSheet);
    line->show();
    line->setFocus();
    QTest::keyClicks(line, "ab");
    QTest::keyClick(line, Qt::Key_Escape);
    // The text is unchanged and the tool is kept, so the Escape went to the line edit and not to
    // the editor.
    EXPECT_EQ(line->text(), "ab");
    EXPECT_EQ(editor->MouseState, QN::Editor::MouseState::InsertOutPort);
}

TEST_F(LifeCycleTest, ActivationAfterAnOutsideEditShowsModulesWereUpdated) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    dialogs->saveFiles.push_back(folder / "p.orn");
    // The save writes `m1.h`, which is edited below as if from outside the designer.
    form.Project().ProjectSaveAsBtnClick(nullptr);
    dialogs->log.clear();
    form.ApplicationEvents1Activate(nullptr);
    // An activation while the files are unchanged shows nothing and leaves the project unmodified.
    EXPECT_TRUE(dialogs->log.empty());
    EXPECT_FALSE(form.IsModified());

    std::string header = folder.Read("m1.h");
    const std::size_t at = header.find("#pragma region ORN User Code");
    ASSERT_NE(at, std::string::npos) << header;
    const std::size_t line = header.find('\n', at);
    // The new line goes right after the region marker's line, inside the user code, with the
    // file's `\r\n` ending.
    header.insert(line + 1, "int added_outside;\r\n");
    folder.Write("m1.h", header);
    // The write time is pushed five seconds ahead so the header reads as newer than what the
    // project last saw.
    std::filesystem::last_write_time(
        folder / "m1.h", std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    form.ApplicationEvents1Activate(nullptr);
    EXPECT_EQ(dialogs->Of("message"), std::vector<std::string>{"Modules were updated"});
    EXPECT_TRUE(form.IsModified());
    // The timer tick is what marks the title with "*" for a modified project.
    form.MainTimerTimer(nullptr);
    EXPECT_TRUE(form.windowTitle().endsWith("*"));
    EXPECT_NE(GetProject().FindModule("m1")->headerUserCode.find("added_outside"),
              std::string::npos);
}

TEST_F(LifeCycleTest, MainTimerStates) {
    TMainForm& form = Start();
    // With no module, the tick hides or disables the module, build, log, tracer and save buttons.
    form.MainTimerTimer(nullptr);
    EXPECT_FALSE(form.Modules().DeleteBtn->isVisible());
    EXPECT_FALSE(form.Tools().ProjectBuildBtn->isEnabled());
    EXPECT_FALSE(form.Tools().LogBtn->isEnabled());
    EXPECT_FALSE(form.Tools().TracerBtn->isEnabled());
    EXPECT_FALSE(form.Project().SaveProjectBtn->isEnabled());
    EXPECT_FALSE(form.Modules().UpBtn->isVisible());
    form.SetPanelText(0, "kept");

    form.Modules().AddModulePage("t1");
    Designer::Module* t = GetProject().FindModule("t1");
    // The test flag and log file enable the build and log commands, while the tracer stays
    // disabled.
    t->test = true;
    t->logFile = "run.log";
    form.MainTimerTimer(nullptr);
    EXPECT_TRUE(form.Modules().DeleteBtn->isVisible());
    EXPECT_TRUE(form.Tools().ProjectBuildBtn->isEnabled());
    EXPECT_TRUE(form.Tools().LogBtn->isEnabled());
    EXPECT_TRUE(form.Tools().ShowLogFile1->isEnabled());
    EXPECT_FALSE(form.Tools().TracerBtn->isEnabled());
    EXPECT_TRUE(form.Project().SaveProjectBtn->isEnabled());
    EXPECT_TRUE(form.Modules().UpBtn->isVisible());
    EXPECT_TRUE(form.Modules().DownBtn->isVisible());
    // With a module page in front, the tick overwrites panel 0 with the coordinates and panel 1
    // with the mouse mode.
    EXPECT_EQ(form.PanelText(0), "X: 0, Y: 0");
    EXPECT_EQ(form.PanelText(1), "Mouse: Arrow");

    form.Help2Click(nullptr);
    form.SetPanelText(0, "kept");
    // On the Help page the tick leaves panel 0 as it was set.
    form.MainTimerTimer(nullptr);
    EXPECT_EQ(form.PanelText(0), "kept");
}

}  // namespace
}  // namespace QN::testing
