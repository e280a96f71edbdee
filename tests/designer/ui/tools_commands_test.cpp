// The main window's outside-tool and long commands through the real window and faked seams:
// build, test run and export through the output dialog's protocol (with stand-in programs),
// printing to a PDF file, the package dialog and command, the About box, the log, the tracer and
// the IDE.

#include "designer/ui/forms/about.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/packages.h"
#include "designer/ui/forms/print_dialog.h"
#include "designer/ui/widgets/module_page_control.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "ui_fixture.h"
#include "user_input.h"
#include "util/identity.h"
#include "util/process.h"
#include "util/registry.h"
#include "designer/ui/widgets/qt_services.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;
using QN::Designer::GetProject;
using QN::testing::ReadFileBytes;

namespace {

// Dialogs that also let a test act inside a modal showing, as a user would before closing it.
class ScriptedDialogs : public QN::testing::FakeDialogs {
public:
    // Called with each dialog just before its modal showing, so a test can click or tick inside
    // it; left empty, showings behave as in FakeDialogs.
    std::function<void(QDialog&)> onModal;
    // Runs the hook first and only then lets FakeDialogs pick the result, so whatever the hook
    // changed is what the command sees when the showing returns.
    int ExecModal(QDialog& dialog) override {
        if (onModal) onModal(dialog);
        return FakeDialogs::ExecModal(dialog);
    }
};

// Fixture for the tool commands: the window runs for real, while dialogs, printers and the shell
// come from the fixture's services, and projects live in the fixture's folder.
class ToolsTest : public QN::testing::UiTest {
protected:
    // Not owned here: the services registry owns the object after SetUp moves it in.
    ScriptedDialogs* scripted = nullptr;

    void SetUp() override {
        auto replacement = std::make_unique<ScriptedDialogs>();
        scripted = replacement.get();
        // Installs the scripted dialogs as the window's dialog service; the inherited dialogs
        // pointer is then aimed at the same object, so FakeDialogs' records and queues are shared
        // by the window and the test.
        QN::ui::Services().dialogs = std::move(replacement);
        dialogs = scripted;
    }

    // Starts the window and points the project at <folder>/<project>/demo.orn, creating the
    // folder, so commands that need a saved project skip their Save As step.
    TMainForm& StartIn(const std::string& project) {
        TMainForm& form = Start();
        fs::create_directories(folder / project);
        GetProject().SetPath(folder / (project + "/demo.orn"));
        GetProject().storedIn = GetProject().directory;  // as if opened from there
        return form;
    }

    // Writes a shell script under the fixture folder with a sh shebang and mode 0755 (owner may
    // run and write, others may run), and returns its full path.
    std::string Script(const std::string& relative, const std::string& body) {
        const std::string file = folder.Write(relative, "#!/bin/sh\n" + body);
        chmod(file.c_str(), 0755);
        return file;
    }

    // The three lines the output dialog shows before Start: a rule of 82 dashes, the prompt text,
    // and the same rule.
    static std::vector<std::string> Prompt(const std::string& text) {
        return {std::string(82, '-'), text, std::string(82, '-')};
    }

    // Takes a by value and appends b, returning the concatenation without touching the caller's
    // vector.
    static std::vector<std::string> Join(std::vector<std::string> a,
                                         const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Queues one Accepted result per modal showing the next command is expected to make, such as
    // the prompt's Start and the final Close.
    void Accept(int times) {
        for (int i = 0; i < times; ++i) dialogs->modalResults.push_back(QDialog::Accepted);
    }
};

// The text of each page of a PDF file, as a reader extracts it.
std::vector<std::string> PdfPageTexts(const std::string& pdf) {
    // pdftotext writes the extracted text to stdout ("-"); -layout keeps each line's horizontal
    // placement.
    const QN::util::ChildRun run =
        QN::util::RunToEnd({"pdftotext", "-layout", pdf, "-"}, ".", nullptr, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> pages;
    std::size_t start = 0;
    // pdftotext ends every page with a form feed, so each piece up to a form feed is one page and
    // whatever follows the last one is dropped; two pages give "p1\fp2\f" and so two entries.
    for (std::size_t end; (end = run.output.find('\f', start)) != std::string::npos;
         start = end + 1)
        pages.push_back(run.output.substr(start, end - start));
    return pages;
}

// One page of a PDF file as a reader shows it (from 1), at a low resolution.
QImage PdfPagePicture(const std::string& pdf, int page) {
    // With -singlefile pdftoppm writes exactly prefix + ".png", with no page number added, which
    // is the name read back below.
    const std::string prefix = pdf + ".page" + std::to_string(page);
    // 50 dots per inch keeps the picture small; -f and -l both set to the same page render just
    // that one page.
    const QN::util::ChildRun run =
        QN::util::RunToEnd({"pdftoppm", "-r", "50", "-f", std::to_string(page), "-l",
                            std::to_string(page), "-png", "-singlefile", pdf, prefix},
                           ".", nullptr, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The share of dark pixels in a band of the picture (from top to bottom, in parts of its height).
double DarkShare(const QImage& picture, double top, double bottom) {
    int dark = 0, all = 0;
    // Rows run from top*height up to but not including bottom*height, both truncated; for a
    // 550-row picture and the band 0.06 to 0.96 that is rows 33 through 527, every pixel of each
    // row counted.
    for (int y = static_cast<int>(top * picture.height());
         y < static_cast<int>(bottom * picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x, ++all)
            if (qGray(picture.pixel(x, y)) < 128) ++dark;
    // An empty band, such as a null picture or top equal to bottom, gives 0 rather than dividing
    // by zero.
    return all == 0 ? 0.0 : static_cast<double>(dark) / all;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ToolsTest, BuildRunsMsbuildFromTheSettingsThroughTheOutputDialog) {
    // The script echoes its arguments, the folder it runs in and the first PATH entry, so its
    // output shows how the build started it; the parent folder is what the registry values below
    // name.
    const std::string tools =
        fs::path(Script("tools/msbuild", "echo \"msbuild $*\"; pwd; echo \"${PATH%%:*}\"\n"))
            .parent_path();
    // All three tool versions point at the script's folder, so whichever of them the build looks
    // up, it runs this script.
    for (const char* version : {"2.0", "3.5", "4.0"})
        EXPECT_TRUE(QN::util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            tools, true));
    // Start rather than StartIn: the project has no file yet, so Build first asks Save As.
    TMainForm& form = Start();
    fs::create_directories(folder / "p");

    // Save As cancelled: nothing is built.
    form.Tools().BuildBtnClick(nullptr);
    // No save file is queued, so Save As is cancelled and the only modal showing recorded is the
    // About box from start-up.
    EXPECT_EQ(dialogs->modalDialogs, (std::vector<std::string>{"AboutDialog"}));

    // This time Save As answers demo.orn, and two acceptances cover the prompt's Start and the
    // final Close.
    dialogs->saveFiles.push_back(folder / "p/demo.orn");
    Accept(2);
    // The hook acts only at the prompt stage, where OK reads Start; with the Rebuild box cleared
    // the target is Build, as in the expected command.
    scripted->onModal = [](QDialog& dialog) {
        // "Clean Build" unticked before Start.
        if (&dialog == MemoForm && MemoForm->OkBtn->text() == "Start")
            MemoForm->RebuildBox->setChecked(false);
    };
    form.Tools().BuildBtnClick(nullptr);
    EXPECT_EQ(dialogs->modalDialogs,
              (std::vector<std::string>{"AboutDialog", "MemoForm", "MemoForm"}));
    const std::string command =
        "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Build /p:Configuration=DebugDll";
    // After the prompt come a rule, the command, a blank line, the kernel warning (no ORN_include
    // set), then the script's three lines: its unquoted arguments, the project folder as its
    // working folder, and the tools folder as the first PATH entry.
    EXPECT_EQ(MemoForm->Lines(),
              Join(Prompt("Click Start to build targets. Click Cancel to cancel operation."),
                   {std::string(82, '-'), command, "",
                    "*** Warning: the setting \"ORN_include\" is not set and no kernel came with "
                    "the designer, so orn.h cannot be found; choose the kernel's folder in the row "
                    "\"ORN_include\" of the Designer Properties page ***",
                    "msbuild demo.vcproj /p:Platform=Win32 /v:m /t:Build /p:Configuration=DebugDll",
                    folder / "p", tools}));
    EXPECT_EQ(MemoForm->windowTitle(), "Build Targets");
    // Once the run ends the dialog can only be closed: OK becomes Close and Cancel is disabled.
    EXPECT_EQ(MemoForm->OkBtn->text(), "Close");
    EXPECT_FALSE(MemoForm->CancelBtn->isEnabled());
    // The build writes the project files into the project folder before running the tool.
    EXPECT_TRUE(fs::exists(folder / "p/demo.vcproj"));
    EXPECT_TRUE(fs::exists(folder / "p/dllmacro.h"));

    // Cancel before Start: only the prompt.
    dialogs->modalResults.push_back(QDialog::Rejected);
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog == MemoForm) QTest::mouseClick(MemoForm->CancelBtn, Qt::LeftButton);
    };
    form.Tools().BuildBtnClick(nullptr);
    EXPECT_EQ(MemoForm->Lines(),
              Prompt("Click Start to build targets. Click Cancel to cancel operation."));
    EXPECT_TRUE(MemoForm->Cancelled);
}

// Build with our msbuild and a compiler that takes its time over the project's last source: while
// msbuild still runs, the output dialog already shows each source done before it, whole (its name
// and both of its warnings); the slow one's messages follow once it is done, in msbuild's order.
TEST_F(ToolsTest, BuildShowsEachSourcesMessagesAsTheSourceIsDone) {
    // Creating this file releases the slow compile; the timer below creates it once the earlier
    // sources' messages are on screen.
    const std::string gate = folder / "gate";
    // The slow source waits for the test to see the others' messages; a minute at the most, so
    // that a dialog that never shows them fails the test rather than hangs it.
    const std::string compiler =
        Script("cc/g++",
               "out=; src=; prev=\n"
               "for a in \"$@\"; do\n"
               "  [ \"$prev\" = -o ] && out=$a\n"
               "  case $a in *.cpp) src=$a ;; esac\n"
               "  prev=$a\n"
               "done\n"
               "name=${src##*/}\n"
               "case \" $* \" in *\" -c \"*)\n"
               "  if [ \"$name\" = Slow.cpp ]; then\n"
               "    i=0; while [ ! -e '" +
                   gate +
                   "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                   "  fi\n"
                   "  echo \"$name:1: warning: first of two\"; echo \"$name:2: warning: second of "
                   "two\" ;;\n"
                   "esac\n"
                   ": > \"$out\"\n");
    QN::testing::ScopedEnvironment environment;
    // The compiler's folder goes first on PATH so the build finds this g++ before any other.
    environment.Set("PATH", fs::path(compiler).parent_path().string() + ":" + getenv("PATH"));
    // Here the registry names the msbuild folder the test build provides, not a script.
    for (const char* version : {"2.0", "3.5", "4.0"})
        ASSERT_TRUE(QN::util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            ORN_MSBUILD_FOLDER, true));
    // With the kernel's include and library folders set, the build needs no warning and can link.
    SetSetting("ORN_include", ORN_SDK_DIR);
    SetSetting("ORN_lib", std::string(ORN_SDK_DIR) + "\\VC8");
    TMainForm& form = StartIn("p");
    GetProject().AddModule("Quick");
    GetProject().AddModule("Slow");

    // The three lines one compiled source gives in the dialog: its name indented by two blanks,
    // then its two warnings.
    const auto block = [](const std::string& source) {
        return std::vector<std::string>{"  " + source, source + ":1: warning: first of two",
                                        source + ":2: warning: second of two"};
    };
    // True when part appears as a contiguous run of lines in lines, in the same order.
    const auto holds = [](const std::vector<std::string>& lines,
                          const std::vector<std::string>& part) {
        return std::search(lines.begin(), lines.end(), part.begin(), part.end()) != lines.end();
    };
    std::vector<std::string> whileRunning;
    QTimer timer;
    timer.setInterval(20);
    // Every 20 ms, while the dialog is working and no snapshot exists, the timer checks for
    // Quick's last warning; once it is shown it saves the lines and creates the gate, and the
    // non-empty snapshot stops later ticks from doing it again.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!whileRunning.empty() || !MemoForm->Working()) return;
        const std::vector<std::string> lines = MemoForm->Lines();
        if (!holds(lines, {"Quick.cpp:2: warning: second of two"})) return;
        whileRunning = lines;
        std::ofstream{gate};
    });
    Accept(2);
    timer.start();
    // The click returns only after the dialog's showings end, so the timer's ticks all run inside
    // them.
    QTest::mouseClick(form.Tools().BuildBtn, Qt::LeftButton);
    timer.stop();

    // A snapshot exists only if Quick's warnings were shown while the slow compile was still held,
    // i.e. before msbuild ended.
    ASSERT_FALSE(whileRunning.empty()) << "no message was shown while msbuild ran";
    EXPECT_TRUE(holds(whileRunning, block("dllmacro.cpp"))) << testing::PrintToString(whileRunning);
    EXPECT_TRUE(holds(whileRunning, block("Quick.cpp"))) << testing::PrintToString(whileRunning);
    // Slow.cpp was still waiting on the gate when the snapshot was taken, so not even its name may
    // appear there.
    EXPECT_FALSE(holds(whileRunning, {"  Slow.cpp"})) << testing::PrintToString(whileRunning);
    EXPECT_FALSE(holds(whileRunning, {"Build succeeded."}));
    // The full expected run: dllmacro.cpp, Quick.cpp and Slow.cpp blocks back to back, in
    // msbuild's order.
    std::vector<std::string> inOrder = block("dllmacro.cpp");
    for (const char* source : {"Quick.cpp", "Slow.cpp"}) {
        const auto more = block(source);
        inOrder.insert(inOrder.end(), more.begin(), more.end());
    }
    const std::vector<std::string> lines = MemoForm->Lines();
    EXPECT_TRUE(holds(lines, inOrder)) << testing::PrintToString(lines);
    EXPECT_TRUE(holds(lines, {"Build succeeded."})) << testing::PrintToString(lines);
}

TEST_F(ToolsTest, RunTestModulesOffersOnlyBuiltTargetsAndShowsHowEachRunEnded) {
    // TestA is marked as a test module, so Run Test Modules lists it; its targets count only once
    // the executable exists.
    TMainForm& form = StartIn("p");
    auto& test = GetProject().AddModule("TestA");
    test.test = true;

    // Nothing built: Start can never be enabled.
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog != MemoForm) return;
        EXPECT_FALSE(MemoForm->DebugDllBox->isEnabled());
        EXPECT_FALSE(MemoForm->DebugBplBox->isEnabled());
        EXPECT_FALSE(MemoForm->OkBtn->isEnabled());
    };
    form.Tools().RunBtnClick(nullptr);
    // With no target to run, only the prompt is shown.
    EXPECT_EQ(MemoForm->Lines(),
              Prompt("Click Start to run checked targets. Click Cancel to cancel operation."));

    // A built DebugDll target: the program prints its working folder and the first LD_LIBRARY_PATH
    // entry.
    Script("p/VC8/DebugDll/TestA.exe",
           "echo \"hello from $(pwd)\"; echo \"${LD_LIBRARY_PATH%%:*}\"\n");
    Accept(2);
    // At the prompt stage only DebugDll is enabled, since only its executable exists; ticking it
    // and ShowProc enables Start.
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog != MemoForm || MemoForm->OkBtn->text() != "Start") return;
        EXPECT_TRUE(MemoForm->DebugDllBox->isEnabled());
        EXPECT_FALSE(MemoForm->DebugBplBox->isEnabled());
        QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
        QTest::mouseClick(MemoForm->ShowProcBox, Qt::LeftButton);
        EXPECT_TRUE(MemoForm->OkBtn->isEnabled());
    };
    form.Tools().RunBtnClick(nullptr);
    const auto lines = MemoForm->Lines();
    // Nine lines: three of the prompt, a blank, the start line, the program's two lines, the run
    // time and the finished line.
    ASSERT_EQ(lines.size(), 9u) << testing::PrintToString(lines);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 7),
              (std::vector<std::string>{"", "Starting process: DebugDll\\TestA.exe",
                                        "hello from " + folder / "p", folder / "p/VC8/DebugDll"}));
    // The time is only checked for shape, as its digits vary from run to run.
    EXPECT_TRUE(std::regex_match(lines[7], std::regex("Run time: [0-9.]+ sec"))) << lines[7];
    EXPECT_EQ(lines[8], "DebugDll\\TestA.exe : \tFINISHED");
    EXPECT_TRUE(form.Tools().RunBtn->isEnabled());
    EXPECT_EQ(MemoForm->windowTitle(), "Run Test Modules");
}

TEST_F(ToolsTest, ExportCopiesIntoThePackageFolder) {
    TMainForm& form = StartIn("p");
    GetProject().AddModule("Lib");
    // Saving writes the project and module files that export copies.
    GetProject().Save();
    fs::create_directories(folder / "pkgs");
    // Export copies into a folder named after the project (demo) inside the PackageDir setting.
    SetSetting("PackageDir", folder / "pkgs");
    Accept(2);
    form.Tools().ExportBtnClick(nullptr);
    const auto lines = MemoForm->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Exporting current project");
    EXPECT_EQ(lines.back(), "Lib.ornmod file copied");
    EXPECT_TRUE(fs::exists(folder / "pkgs/demo/demo.orn"));
    EXPECT_TRUE(fs::exists(folder / "pkgs/demo/Lib.h"));
    EXPECT_EQ(MemoForm->windowTitle(), "Package Export");

    // Again: the overwrite question, answered No.
    Accept(2);
    form.Tools().ExportBtnClick(nullptr);
    // The second export finds pkgs/demo already there and asks before overwriting it.
    EXPECT_EQ(dialogs->Of("ask").back(), "Directory " + folder / "pkgs/demo" +
                                             "\nalready exists. Do you want to overwrite it?");
    // With the overwrite refused, the export ends on this error line instead of copying.
    EXPECT_EQ(MemoForm->Lines().back(),
              "*** Error: Package directory " + folder / "pkgs/demo" + " already exists");
}

TEST_F(ToolsTest, PrintsToAPdfFileOnePagePerView) {
    // With no printer names the print dialog offers only the PDF-file entry.
    printers->names.clear();  // no printer installed
    TMainForm& form = StartIn("p");
    form.Modules().NewModuleBtnClick(nullptr);
    ASSERT_NE(form.Pages().ActiveModuleForm(), nullptr);

    // The Home page presets "All Modules"; "Current Module" there prints nothing.
    form.Pages().ModulePages->ActivatePage(0);
    dialogs->modalResults.push_back(QDialog::Accepted);
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog != PrintForm) return;
        // The module group preset on the Home page is index 1 (All Modules); choosing 0 there
        // leaves nothing to print, so the message appears.
        EXPECT_EQ(PrintForm->ModuleGroupIndex(), 1);
        PrintForm->SetModuleGroupIndex(0);
    };
    form.Tools().PrintBtnClick(nullptr);
    EXPECT_EQ(dialogs->Of("message"),
              (std::vector<std::string>{"No Modules selected for printing"}));

    // Something to see in the diagram: ports across the page and a handler.
    QN::Designer::Module& module = *GetProject().FindModule("module1");
    // Ports at (32,32) and (640,400) and a handler between them, so the diagram draws across the
    // page.
    module.AddInPort(QN::Designer::InPort("in1", "int", QN::Designer::IPoint(32, 32)));
    module.AddOutPort(QN::Designer::OutPort("out1", "int", QN::Designer::IPoint(640, 400)));
    module.AddHandler(QN::Designer::EHandler("Double", QN::Designer::IPoint(320, 200), {"in1"},
                                             QN::Designer::ActionType::Handler));

    const std::string pdf = folder / "out.pdf";
    dialogs->saveFiles.push_back(pdf);
    dialogs->modalResults.push_back(QDialog::Accepted);
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog != PrintForm) return;
        // The hook calls FormShow itself so the printers box is filled as it would be on showing.
        PrintForm->FormShow(PrintForm);  // what showing it does
        EXPECT_EQ(PrintForm->PrintersBox->currentText(), "PDF file");
        // Header and source boxes ticked: the print-out gets a header page and a source page after
        // the diagram, three pages in all.
        PrintForm->HeaderBox->setChecked(true);
        PrintForm->CppBox->setChecked(true);
    };
    form.Tools().PrintBtnClick(nullptr);
    // rfind with position 0 checks only the start, so this passes only if the file begins with
    // %PDF.
    ASSERT_EQ(ReadFileBytes(pdf).rfind("%PDF", 0), 0u);
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3u);
    // The diagram page: the module's name as its title, the footer, and the picture between
    // them (the ports' and the handler's names are drawn into the picture, not written as text).
    EXPECT_TRUE(Holds(pages[0], "module1")) << pages[0];
    // (The reader's text keeps the footer's words but not its run of blanks.)
    EXPECT_TRUE(Holds(pages[0], QN::Designer::GetCopyright())) << pages[0];
    EXPECT_TRUE(Holds(pages[0], "Design Printed ")) << pages[0];
    EXPECT_FALSE(Holds(pages[0], "Double")) << pages[0];
    const QImage diagram = PdfPagePicture(pdf, 1);
    ASSERT_FALSE(diagram.isNull());
    // The band from 6% to 96% of the height leaves out the title and footer; more than 0.1% dark
    // pixels there means the diagram was drawn.
    EXPECT_GT(DarkShare(diagram, 0.06, 0.96), 0.001);
    // The header and the source, as the code pages show them.
    EXPECT_TRUE(Holds(pages[1], "module1 : public ORN::Module")) << pages[1];
    EXPECT_TRUE(Holds(pages[1], "#pragma region ORN User Code")) << pages[1];
    EXPECT_TRUE(Holds(pages[2], "#include \"module1.h\"")) << pages[2];
    // Status panel 4 goes back to the product name once printing is over.
    EXPECT_EQ(form.PanelText(4), QN::Designer::GetProductName());
}

TEST_F(ToolsTest, QuickPrintPrintsWhatTheActiveInnerPageShows) {
    printers->names.clear();  // the PDF-file entry
    TMainForm& form = StartIn("q");
    form.Modules().NewModuleBtnClick(nullptr);
    TModuleForm* editor = form.Pages().ActiveModuleForm();
    ASSERT_NE(editor, nullptr);

    // One row per inner page of the module editor: how many pages it must print at least, and text
    // the first page must hold.
    struct Case {
        TModuleForm::Page page;
        int minPages;  // 0: nothing printed, no file asked for
        const char* firstPageHolds;
    };
    // The instance page prints nothing and asks for no file; the header row expects 3 pages
    // because of the 200 edited lines set below.
    for (const Case& c :
         {Case{TModuleForm::ModulePage, 1, "module1"}, Case{TModuleForm::InstancePage, 0, ""},
          Case{TModuleForm::HeaderPage, 3, "// edited, not yet saved"},
          Case{TModuleForm::SourcePage, 1, "#include \"module1.h\""}}) {
        SCOPED_TRACE(c.page);
        editor->ModulePages->setCurrentIndex(c.page);
        // Typed but not saved: the print-out shows the editor's text (several pages' worth, where the generated header fills one).
        if (c.page == TModuleForm::HeaderPage)
            editor->HeaderEdit->setPlainText(QString("// edited, not yet saved\n").repeated(200));
        // A file per page so the cases cannot see each other's output; saveFiles holds a single
        // answer for this print only.
        const std::string pdf = folder / ("page" + std::to_string(c.page) + ".pdf");
        dialogs->saveFiles = {pdf};
        // File dialogs recorded so far; an unchanged count afterwards means no file was asked for.
        const std::size_t asked = dialogs->fileDialogs.size();
        form.QuickPrint1Click(nullptr);
        if (c.minPages == 0) {
            EXPECT_EQ(dialogs->fileDialogs.size(), asked);
            EXPECT_FALSE(fs::exists(pdf));
            continue;
        }
        ASSERT_EQ(ReadFileBytes(pdf).rfind("%PDF", 0), 0u);
        const std::vector<std::string> pages = PdfPageTexts(pdf);
        ASSERT_GE(pages.size(), static_cast<std::size_t>(c.minPages));
        EXPECT_TRUE(Holds(pages.front(), c.firstPageHolds)) << pages.front();
        if (c.page == TModuleForm::HeaderPage) {
            // The last page too holds the edited text, so the whole editor text is printed, not
            // only what fits on one page.
            EXPECT_TRUE(Holds(pages.back(), "// edited, not yet saved")) << pages.back();
        }
    }
    // None of the cases reported a message.
    EXPECT_TRUE(dialogs->Of("message").empty());
    EXPECT_EQ(form.PanelText(4), QN::Designer::GetProductName());

    // On the Home page there is no editor to print from.
    form.Pages().ModulePages->ActivatePage(0);
    const std::size_t asked = dialogs->fileDialogs.size();
    form.QuickPrint1Click(nullptr);
    // No file dialog is recorded for the Home page, so nothing was printed.
    EXPECT_EQ(dialogs->fileDialogs.size(), asked);
}

// A print-out that cannot start says why, with the system's reason, below the text the box
// always began with.
TEST_F(ToolsTest, AFailedPrintSaysWhy) {
    printers->names.clear();  // the PDF-file entry
    TMainForm& form = StartIn("q");
    form.Modules().NewModuleBtnClick(nullptr);
    ASSERT_NE(form.Pages().ActiveModuleForm(), nullptr);
    // The parent folder does not exist, so the PDF cannot be written.
    const std::string pdf = folder / "no such folder/out.pdf";
    dialogs->saveFiles = {pdf};
    form.QuickPrint1Click(nullptr);
    // The message names the module, then after a blank line the write failure with the system's
    // text for the error.
    EXPECT_EQ(dialogs->Of("message"),
              (std::vector<std::string>{"Printing failed: module1\n\nFailed to write " + pdf +
                                        ": No such file or directory"}));
    EXPECT_FALSE(fs::exists(pdf));
    // The status panel is reset even when printing failed.
    EXPECT_EQ(form.PanelText(4), QN::Designer::GetProductName());
}

TEST_F(ToolsTest, PackageDialogListsChosenFilesRelativeToTheBaseFolder) {
    Start();
    TPackageForm& packages = *PackageForm;
    // A base folder gets a trailing slash added.
    packages.SetBaseDir("/pkgs");
    EXPECT_EQ(packages.BaseDir, "/pkgs/");
    packages.SetEntries({});
    // One file dialog answer of four files: one inside the base twice, one outside, and one whose
    // path differs from the base only in letter case.
    dialogs->openFiles.push_back(
        {"/pkgs/net/lib.orn", "/other/lib.orn", "/pkgs/net/lib.orn", "/PKGS/x.orn"});
    packages.AddBtnClick(nullptr);
    EXPECT_EQ(dialogs->fileDialogs.back().title, "Import Packages");
    EXPECT_EQ(dialogs->fileDialogs.back().filter, "Project Files (*.orn)|*.orn");
    EXPECT_EQ(dialogs->fileDialogs.back().initialDirectory, "/pkgs/");
    // Files inside the base become relative, and the duplicate stays; /PKGS is not matched against
    // /pkgs, so its path stays absolute.
    EXPECT_EQ(packages.Entries(), (std::vector<std::string>{"/other/lib.orn", "/PKGS/x.orn",
                                                            "net/lib.orn", "net/lib.orn"}));
    // An empty base stays empty, with no slash added.
    packages.SetBaseDir("");
    EXPECT_EQ(packages.BaseDir, "");

    // Timer1Timer sets the Remove button from the selection: disabled when nothing is selected.
    packages.Timer1Timer(nullptr);
    EXPECT_FALSE(packages.RemoveBtn->isEnabled());
    // Item 2 is one of the two net/lib.orn entries, so removing it leaves one.
    packages.ListBox1->item(2)->setSelected(true);
    packages.Timer1Timer(nullptr);
    EXPECT_TRUE(packages.RemoveBtn->isEnabled());
    packages.RemoveBtnClick(nullptr);
    EXPECT_EQ(packages.Entries(),
              (std::vector<std::string>{"/other/lib.orn", "/PKGS/x.orn", "net/lib.orn"}));
    // After removal nothing is selected, so the button is disabled again.
    EXPECT_FALSE(packages.RemoveBtn->isEnabled());
}

TEST_F(ToolsTest, ManagePackagesImportsTheListAndKeepsTheOldSetWhenOneFails) {
    // Two package projects outside the package folder: util (module Clock) and bad (Timer, whose
    // module file announces more bytes than it has).
    for (const auto& [name, module] : {std::pair{"util", "Clock"}, std::pair{"bad", "Timer"}}) {
        // The global project is reset and reused to write each package project in turn into
        // lib/<name>.
        auto& project = GetProject();
        project = QN::Designer::Project();
        fs::create_directories(folder / (std::string("lib/") + name));
        project.SetPath(folder / (std::string("lib/") + name + "/" + name + ".orn"));
        project.AddModule(module);
        project.Save();
    }
    std::string timer = folder.Read("lib/bad/Timer.ornmod");
    // Overwrites four bytes at offset 8 of the module file, damaging it in a way the error below
    // names.
    timer.replace(8, 4, "\xF0\xFF\xFF\x7F");
    folder.Write("lib/bad/Timer.ornmod", timer);
    const std::string util = folder / "lib/util/util.orn";
    const std::string bad = folder / "lib/bad/bad.orn";

    TMainForm& form = Start();
    auto& project = GetProject();
    // The user adds util, then OK.
    Accept(1);
    // Inside the package dialog the hook adds util before the queued acceptance closes it.
    scripted->onModal = [&](QDialog& dialog) {
        if (&dialog == PackageForm) PackageForm->AddPath(util);
    };
    form.Modules().Packages1Click(nullptr);
    // The import adds the package to the set, loads its module under the name util::Clock and adds
    // a palette category util.
    EXPECT_EQ(project.packages, (std::set<std::string>{util}));
    EXPECT_NE(project.FindModule("util::Clock"), nullptr);
    EXPECT_NE(form.PalettePanel().FindPaletteItem("util", "Clock"), nullptr);
    // Importing a package marks the project modified.
    EXPECT_TRUE(form.IsModified());

    // Adding bad fails part-way: util and its module stay, the box names bad.
    form.SetModified(false);
    Accept(1);
    scripted->onModal = [&](QDialog& dialog) {
        if (&dialog == PackageForm) PackageForm->AddPath(bad);
    };
    form.Modules().Packages1Click(nullptr);
    EXPECT_EQ(project.packages, (std::set<std::string>{util}));
    EXPECT_NE(project.FindModule("util::Clock"), nullptr);
    EXPECT_EQ(project.FindModule("bad::Timer"), nullptr);
    EXPECT_NE(form.PalettePanel().FindPaletteItem("util", "Clock"), nullptr);
    EXPECT_EQ(form.PalettePanel().FindPaletteCategory("bad"), nullptr);
    ASSERT_FALSE(dialogs->Of("error").empty());
    const std::string box = dialogs->Of("error").back();
    // The box text must start with this line, naming the package file that failed.
    EXPECT_EQ(box.rfind("Cannot import the package " + bad + ":\n", 0), 0u) << box;
    // With what is wrong with the module file, not its name alone.
    EXPECT_NE(box.find("Timer.ornmod (damaged: it announces more data than it holds)"),
              std::string::npos)
        << box;
    EXPECT_FALSE(form.IsModified());

    // Cancel changes nothing.
    scripted->onModal = [](QDialog& dialog) {
        if (&dialog == PackageForm) PackageForm->SetEntries({});
    };
    form.Modules().Packages1Click(nullptr);
    EXPECT_EQ(project.packages, (std::set<std::string>{util}));
}

TEST_F(ToolsTest, AboutBoxShowsTitleBuildAndPicture) {
    Start();
    // Starting the window shows the About box first.
    EXPECT_EQ(dialogs->modalDialogs.front(), "AboutDialog");

    // Reading the running test program itself, which carries the build's version text; with 201
    // the picture is 200 by 160 pixels.
    TAboutDialog own(nullptr, "/proc/self/exe", "ORN Designer 2.0 Vorsel", 201, false);
    EXPECT_EQ(own.NameLabel->text(), "ORN Designer 2.0 Vorsel");
    EXPECT_EQ(own.VersionLabel->text().toStdString(), "Build: " + QN::util::ExeVersionText());
    EXPECT_EQ(own.Image1->pixmap().size(), QSize(200, 160));
    EXPECT_EQ(own.windowTitle(), "About");

    // Another file has no version of ours; no picture for 0.
    TAboutDialog other(nullptr, "/bin/sh", "Title", 0, false);
    EXPECT_EQ(other.VersionLabel->text(), "Build: ");
    EXPECT_TRUE(other.Image1->pixmap().isNull());
    EXPECT_EQ(other.NameLabel->text(), "Title");
}

TEST_F(ToolsTest, LogOpensOnlyAPlainFileOfATestModule) {
    TMainForm& form = StartIn("p");
    form.Modules().NewModuleBtnClick(nullptr);
    QN::Designer::Module* module = form.Pages().CurrentModule();
    ASSERT_NE(module, nullptr);
    // A relative log name is taken from the project's folder.
    module->logFile = "run.log";
    // The module is not a test module yet, so nothing is opened and no message shown.
    form.Tools().LogBtnClick(nullptr);  // not a test module: nothing
    EXPECT_TRUE(dialogs->Of("message").empty());
    module->test = true;

    const std::string log = folder / "p/run.log";
    form.Tools().LogBtnClick(nullptr);
    // The test module's log is missing: a message names the full path instead of opening it.
    EXPECT_EQ(dialogs->Of("message").back(), "File doesn't exist:\n" + log);

    folder.Write("p/run.log", "log");
    form.Tools().LogBtnClick(nullptr);
    // Once the file exists the shell opens it by its full path.
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"open: " + log}));

    // A program or a desktop entry is never opened.
    chmod(log.c_str(), 0755);
    form.Tools().LogBtnClick(nullptr);
    module->logFile = "evil.desktop";
    folder.Write("p/evil.desktop", "[Desktop Entry]");
    form.Tools().LogBtnClick(nullptr);
    EXPECT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(dialogs->Of("message").back(), "Not a plain log file:\n" + folder / "p/evil.desktop");
}

TEST_F(ToolsTest, TracerStartsBesideTheProgramWithTheTraceFile) {
    TMainForm& form = StartIn("p");
    // The tracer is looked for beside the running program; removing it first makes the absent case
    // certain.
    const std::string tracer = QN::util::ExeDirectory(true) + "tracer";
    fs::remove(tracer);
    // Missing tracer: a message, the button disabled, and no start call.
    form.Tools().TracerBtnClick(nullptr);
    EXPECT_EQ(dialogs->Of("message"), (std::vector<std::string>{"Tracer is not installed"}));
    EXPECT_FALSE(form.Tools().TracerBtn->isEnabled());
    EXPECT_TRUE(shell->calls.empty());

    QN::testing::TempFolder unused;
    // An executable tracer script beside the program makes the button work again.
    std::ofstream(tracer) << "#!/bin/sh\n";
    chmod(tracer.c_str(), 0755);
    // The three clicks give three starts: on the Home page with no argument, with a relative trace
    // file resolved into the project folder, and with an absolute one kept as given.
    form.Tools().TracerBtnClick(nullptr);  // the Home page: no argument
    form.Modules().NewModuleBtnClick(nullptr);
    form.Pages().CurrentModule()->traceFile = "run.trc";
    form.Tools().TracerBtnClick(nullptr);
    form.Pages().CurrentModule()->traceFile = "/abs/run.trc";
    form.Tools().TracerBtnClick(nullptr);
    // Removed again so the program's folder ends without the tracer script.
    fs::remove(tracer);
    EXPECT_EQ(shell->calls, (std::vector<std::string>{
                                "start: " + tracer, "start: " + tracer + " " + folder / "p/run.trc",
                                "start: " + tracer + " /abs/run.trc"}));
}

// Open in IDE through its tool button with the desktop's own tools, stand-ins on PATH: the
// desktop names a program for the solution, and its opener starts it, or cannot (a terminal
// program with no terminal). The failure is reported as for the log.
TEST_F(ToolsTest, OpenInIdeReportsAProgramThatCannotStart) {
    QN::testing::TempFolder tools;
    // xdg-mime answers a desktop entry for any query, so the desktop names a program for the
    // solution.
    chmod(tools.Write("xdg-mime", "#!/bin/sh\necho vim.desktop\n").c_str(), 0755);
    QN::testing::ScopedEnvironment environment;
    environment.Set("PATH", tools.Path() + ":" + getenv("PATH"));
    // The Qt-backed shell is swapped in for the fixture's; the second swap at the end puts the
    // fixture's back.
    std::unique_ptr<QN::ui::IShell> desktop = QN::ui::QtServices().shell;
    std::swap(QN::ui::Services().shell, desktop);

    TMainForm& form = Start();
    form.Modules().NewModuleBtnClick(nullptr);
    fs::create_directories(folder / "p");
    dialogs->saveFiles.push_back(folder / "p/demo.orn");
    // The window's tick enables the button.
    static_cast<void>(
        QTest::qWaitFor([&] { return form.Tools().ProjectBuildBtn->isEnabled(); }, 10000));
    ASSERT_TRUE(form.Tools().ProjectBuildBtn->isEnabled());
    struct Row {
        const char* opener;
        std::vector<std::string> messages;
    } rows[] = {
        {"exit 0", {}},
        {"exit 3", {"No program is set up to open demo.sln"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opener);
        const std::string noted = tools.Path() + "/opened";
        // xdg-open writes its first argument to the noted file, then exits with the row's code; a
        // non-zero exit turns into the message.
        chmod(
            tools
                .Write("xdg-open", "#!/bin/sh\necho \"$1\" > '" + noted + "'\n" + row.opener + "\n")
                .c_str(),
            0755);
        // Cleared so Of("message") holds only this click's messages.
        dialogs->log.clear();
        QN::testing::ClickAt(form.Tools().ProjectBuildBtn);
        QN::testing::Settle();
        // Both rows open the project's solution, whatever the opener's exit code.
        EXPECT_EQ(tools.Read("opened"), folder / "p/demo.sln" + "\n");
        EXPECT_EQ(dialogs->Of("message"), row.messages);
    }
    std::swap(QN::ui::Services().shell, desktop);
}

TEST_F(ToolsTest, OpenInIdeSavesFirstAndOpensTheSolution) {
    TMainForm& form = Start();
    // No save file queued, so Save As is cancelled before anything is written.
    form.Tools().ProjectOpenIDEClick(
        nullptr);  // Save As cancelled: nothing written, nothing opened
    EXPECT_TRUE(shell->calls.empty());

    fs::create_directories(folder / "p");
    dialogs->saveFiles.push_back(folder / "p/demo.orn");
    // Save As answers demo.orn; the project files, such as dllmacro.h, are written before the
    // solution is opened.
    form.Tools().ProjectOpenIDEClick(nullptr);
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"open: " + folder / "p/demo.sln"}));
    EXPECT_TRUE(fs::exists(folder / "p/dllmacro.h"));

    // The shell now reports failure, and the compiler setting makes the project open as
    // demo.groupproj, which the message names.
    shell->result = false;
    SetSetting("Compiler", "CodeGear C++ 2009");
    form.Tools().ProjectOpenIDEClick(nullptr);
    EXPECT_EQ(shell->calls.back(), "open: " + folder / "p/demo.groupproj");
    EXPECT_EQ(dialogs->Of("message").back(), "No program is set up to open demo.groupproj");
}
