// A user's whole road through the window, from an empty folder to a passing test run: a new
// project saved as "road"; a module drawn with the editor's tools (input port, output port,
// handler, a wire between the ports) and filled in through the property grid and its code page; a
// test module with an instance of it, nets, a log and a trace handler, a fiber and a log and a
// trace file; Build and Run Tests through the output dialog with our msbuild and the kernel; the
// model's log and trace; close and reopen; export as a package and its import into a second new
// project. Four screenshots land under the build folder (screenshots/road_*.png).

#include "road_fixture.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/module_file.h"
#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/triggers.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/title_bar.h"
#include "util/identity.h"
#include "util/process.h"
#include "util/trace_reader.h"
#include "support/scoped_current_folder.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace QN::testing {
namespace {

using Designer::GetProject;
using Designer::IPoint;
using Strings = std::vector<std::string>;

const std::string kDashes(82, '-');

// Matches whole lines exactly; a line that only contains the text does not count.
bool Holds(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Lines of the output that report a failure: "*** ... ***" frames errors, warnings, cancels and
// time-outs.
Strings FailureLines(const Strings& lines) {
    // rfind with position 0 tests for a prefix: only lines that begin with "***" are kept.
    Strings failures;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(failures),
                 [](const std::string& line) { return line.rfind("***", 0) == 0; });
    return failures;
}

// Exact comparison of doubles. The values looked for are small whole numbers, which a double holds
// exactly.
bool HasValue(const util::TraceSamples& samples, double value) {
    return std::any_of(samples.begin(), samples.end(),
                       [value](const auto& s) { return s.second == value; });
}

// What of the project a save stores and an open gives back, as far as the road compares it: each
// own module's file as it would be written and its user code, the imported packages and the
// project's identity. Bounds, the instance symbol's size and the wires' hit rectangles are worked
// out again from the elements on every open.
struct ProjectImage {
    // Three strings per own module, in project order: the module file's bytes, then its header
    // user code, then its source user code. A reordering of modules therefore makes two images
    // differ.
    Strings modules;
    std::set<std::string> packages;
    std::string uuid;
    friend bool operator==(const ProjectImage&, const ProjectImage&) = default;
};

// Imported package modules are skipped, so the image covers only what this project writes. Each
// module is copied, and the copy's bounds, symbol size and wire rectangles are blanked, because an
// open works these out again and they need not match what a drawing left.
ProjectImage ImageOf(const Designer::Project& project) {
    ProjectImage image;
    for (const Designer::Module& m : project.modules) {
        if (Designer::IsPackageModule(m.name)) continue;
        Designer::Module stored = m;
        stored.bounds = {};
        stored.symbolSize = {};
        for (Designer::Wire& wire : stored.wires) wire.rect = {};
        image.modules.push_back(Designer::ModuleFileBytes(stored));
        image.modules.push_back(m.headerUserCode);
        image.modules.push_back(m.sourceUserCode);
    }
    image.packages = project.packages;
    image.uuid = project.uuid;
    return image;
}

class Road : public RoadTest {
protected:
    // Relies on the temporary folder's operator/ yielding a path string under that folder.
    std::string RoadFolder() const { return folder / "road"; }
    std::string RoadFile(const std::string& name) const { return folder / ("road/" + name); }

    // The output dialog's two showings as a user goes through them: the first set up by
    // `choose` and started, the second looked at (its lines kept, a screenshot when named) and
    // closed.
    Strings ThroughOutputDialog(QToolButton* command, const std::function<void()>& choose,
                                const std::string& shot = "") {
        // The hook captures seen, showings, choose and shot by reference. That is why it is
        // cleared right after the click, before these locals go out of scope.
        Strings seen;
        int showings = 0;
        scripted->onModal = [&](QDialog& dialog) {
            // Any other modal box that comes up during the command is rejected instead of being
            // scripted.
            if (&dialog != MemoForm) return int(QDialog::Rejected);
            ++showings;
            // Shown and given an event pass so its buttons have their state and size before they
            // are read or shot.
            MemoForm->show();
            QApplication::processEvents();
            // The OK button's caption tells the two showings apart: it reads "Start" only before
            // the command runs.
            if (MemoForm->OkBtn->text() == "Start") {
                choose();
                EXPECT_TRUE(MemoForm->OkBtn->isEnabled());
            } else {
                seen = MemoForm->Lines();
                // A disabled Cancel on the second showing means the command has finished.
                EXPECT_FALSE(MemoForm->CancelBtn->isEnabled());
                if (!shot.empty()) {
                    // Widened, as a user does to read the long paths.
                    MemoForm->resize(940, 520);
                    Shot(*MemoForm, shot);
                }
            }
            // OK ends each showing. The dialog's own result is what the modal call hands back to
            // the designer.
            QTest::mouseClick(MemoForm->OkBtn, Qt::LeftButton);
            return MemoForm->result();
        };
        Click(command);
        scripted->onModal = nullptr;
        // Exactly two showings: one to set up and start, one to read the result. A command that
        // stops after the first showing fails here.
        EXPECT_EQ(showings, 2);
        EXPECT_TRUE(MemoForm->isHidden());
        return seen;
    }

    void DrawTheLibraryModule();
    void DrawTheTestModule();
};

// module1: in1 and out1 with a wire between them, and a handler that doubles in1 onto out1.
void Road::DrawTheLibraryModule() {
    Step("add a module");
    // Adding a module opens its page next to Home, and that page becomes the active editor used
    // below.
    Click(form->Modules().NewModuleBtn);
    EXPECT_EQ(PageCaptions(), (Strings{"Home", "module1"}));
    EXPECT_EQ(form->Pages().ActiveModuleForm()->CurrentModule(),
              GetProject().FindModule("module1"));
    TModuleForm& editor = Editor();

    Step("module1: input port, output port, handler and a wire with the editor's tools");
    // After each placement the editor falls back to the Arrow tool, as the check after the first
    // click shows, so every element needs its tool clicked again.
    Click(editor.NewInportBtn);
    EXPECT_EQ(editor.MouseStateText(), "Mouse: Insert Input Port");
    ClickDiagram({64, 96});
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Port Properties");
    EXPECT_TRUE(editor.ArrowBtn->isChecked());
    Click(editor.NewOutportBtn);
    ClickDiagram({320, 96});
    Click(editor.NewHandlerBtn);
    ClickDiagram({192, 176});
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Handler Properties");
    // A wire is drawn point by point: a left click on in1 at (64, 96), then on out1 at (320, 96),
    // and a right click there ends it. These are the two points of the polyline checked below.
    Click(editor.NewWireBtn);
    ClickDiagram({64, 96});
    ClickDiagram({320, 96});
    ClickDiagram({320, 96}, Qt::RightButton);
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Wire Properties");
    Click(editor.ArrowBtn);

    // A reference into the project's own module, so the later checks see what the grid and the
    // code page changed.
    const Designer::Module& m = *GetProject().FindModule("module1");
    ASSERT_EQ(m.inPorts.size(), 1u);
    ASSERT_EQ(m.outPorts.size(), 1u);
    ASSERT_EQ(m.handlers.size(), 1u);
    ASSERT_EQ(m.wires.size(), 1u);
    EXPECT_EQ(m.inPorts[0].position, IPoint(64, 96));
    EXPECT_EQ(m.outPorts[0].position, IPoint(320, 96));
    EXPECT_EQ(m.wires[0].points, (Designer::IPolyline{{64, 96}, {320, 96}}));
    // A wire that reaches a port is the port's own net.
    EXPECT_EQ(m.wires[0].name, "in1");

    Step("module1: data types, the handler's name and triggers in the property grid");
    // A node is its path in the project tree: module, folder, element.
    TypeRow({"module1", "Ports", "in1"}, "Data Type", "int");
    EXPECT_EQ(Row("Data Type"), "int");
    TypeRow({"module1", "Ports", "out1"}, "Data Type", "int");
    // Renaming function1 moves its tree node, which is why the next check looks for it under its
    // new name.
    TypeRow({"module1", "Functions", "function1"}, "Name", "Double");
    EXPECT_NE(Node({"module1", "Functions", "Double"}), nullptr);
    Select({"module1", "Functions", "Double"});
    EnterRow("Triggers");
    // The triggers dialog lists the nets. Exactly one item, in1, must be found and checked before
    // OK.
    scripted->onModal = [](QDialog& dialog) {
        auto& triggers = dynamic_cast<TTriggersForm&>(dialog);
        const auto items = triggers.TriggerList->findItems("in1", Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        if (!items.empty()) items[0]->setCheckState(Qt::Checked);
        QTest::mouseClick(triggers.OkBtn, Qt::LeftButton);
        return triggers.result();
    };
    // The ellipsis button opens the triggers dialog as a modal, which the hook above answers. The
    // hook is dropped right after, so later dialogs are not answered by it.
    ClickEllipsis();
    scripted->onModal = nullptr;
    EXPECT_EQ(Row("Triggers"), "in1");
    EXPECT_EQ(m.inPorts[0].dataType, "int");
    EXPECT_EQ(m.outPorts[0].dataType, "int");
    EXPECT_EQ(m.handlers[0].name, "Double");
    EXPECT_EQ(m.handlers[0].triggers, std::set<std::string>{"in1"});

    Step("module1: the handler's body on the Header page");
    ShowEditorPage("Header");
    // The generated handler is "\tvoid Double()\n\t{\n\t}". Anchoring on the signature with below
    // 1 puts the cursor at the end of "\t{", so the typed line goes between the braces.
    TypeLines(editor.HeaderEdit, "\tvoid Double()", 1, {"\t\tout1 = in1.Read() * 2;"});
    ShowEditorPage("Module View");
    // The user code is checked only once the Header page has been left.
    EXPECT_NE(m.headerUserCode.find("\tvoid Double()\n\t{\n\t\tout1 = in1.Read() * 2;\n\t}"),
              std::string::npos)
        << m.headerUserCode;
}

// module2, marked Test: an instance of module1 between the nets ticks and counts, a log handler
// on counts, a trace handler on both, and a fiber that drives ticks; a log file and a trace file.
void Road::DrawTheTestModule() {
    Step("add a second module and mark it Test, with a log file and a trace file");
    Click(form->Modules().NewModuleBtn);
    EXPECT_EQ(PageCaptions(), (Strings{"Home", "module1", "module2"}));
    // Marking a module Test changes its tree icon, which the next checks read.
    PickRow({"module2"}, "Test", "yes");
    EXPECT_EQ(Row("Test"), "yes");
    EXPECT_EQ(ProjectTree::NodeImageIndex(Node({"module2"})), ui::NodeImage::TestModule);
    // The scripted save dialog answers with the queued path, so it is queued before the ellipsis
    // opens it. The row then shows only the file's name.
    scripted->saveFiles.push_back(RoadFile("module2.log"));
    EnterRow("Log File");
    ClickEllipsis();
    scripted->saveFiles.push_back(RoadFile("module2.trace"));
    EnterRow("Trace File");
    ClickEllipsis();
    EXPECT_EQ(Row("Log File"), "module2.log");
    EXPECT_EQ(Row("Trace File"), "module2.trace");

    Step("module2: an instance of module1 from the palette");
    TModuleForm& editor = Editor();
    // The instance tool brings up the palette; the palette click chooses module1, and the diagram
    // click places instance i1 with its corner at (160, 64).
    Click(editor.NewInstanceBtn);
    EXPECT_FALSE(form->PalettePanel().Panel2->isHidden());
    ClickPalette("Current Project", "module1");
    ClickDiagram({160, 64});
    const Designer::Module& m = *GetProject().FindModule("module2");
    ASSERT_EQ(m.instances.size(), 1u);
    EXPECT_EQ(m.instances[0].moduleName, "module1");
    EXPECT_EQ(m.instances[0].name, "i1");
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Instance Properties");

    Step("module2: nets into and out of the instance's pins");
    // module1's symbol: its input pin 32 below the instance's corner, its output pin 128 right.
    Click(editor.NewWireBtn);
    // From the instance corner (160, 64), the input pin lies at (160, 96) and the output pin at
    // (160 + 128, 96) = (288, 96). The first wire runs from (64, 96) into the input, the second
    // from the output to (400, 96).
    ClickDiagram({64, 96});
    ClickDiagram({160, 96});
    ClickDiagram({160, 96}, Qt::RightButton);
    ClickDiagram({288, 96});
    ClickDiagram({400, 96});
    ClickDiagram({400, 96}, Qt::RightButton);
    Click(editor.ArrowBtn);
    ASSERT_EQ(m.wires.size(), 2u);
    // Both wires get names of their own when drawn. They are read back from the model so that the
    // renames below can address them.
    const std::string into = m.wires[0].name;
    const std::string outOf = m.wires[1].name;
    EXPECT_EQ(m.instances[0].portMap,
              (std::map<std::string, std::string>{{"in1", into}, {"out1", outOf}}));
    // Renaming a wire renames it in the instance's port map too, as the check after the four edits
    // shows.
    TypeRow({"module2", "Wires", into}, "Name", "ticks");
    TypeRow({"module2", "Wires", "ticks"}, "Data Type", "int");
    TypeRow({"module2", "Wires", outOf}, "Name", "counts");
    TypeRow({"module2", "Wires", "counts"}, "Data Type", "int");
    EXPECT_EQ(m.instances[0].portMap,
              (std::map<std::string, std::string>{{"in1", "ticks"}, {"out1", "counts"}}));

    Step("module2: a log handler, a trace handler and a fiber");
    // The two handlers land in handlers and the fiber in functions. The tree lists all three under
    // Functions as function1, function2 and function3, in the order they were placed.
    Click(editor.NewHandlerBtn);
    ClickDiagram({480, 96});
    Click(editor.NewHandlerBtn);
    ClickDiagram({480, 160});
    Click(editor.NewFiberBtn);
    ClickDiagram({64, 224});
    ASSERT_EQ(m.handlers.size(), 2u);
    ASSERT_EQ(m.functions.size(), 1u);
    TypeRow({"module2", "Functions", "function1"}, "Name", "LogCounts");
    PickRow({"module2", "Functions", "LogCounts"}, "Action Type", "log");
    TypeRow({"module2", "Functions", "function2"}, "Name", "TraceAll");
    PickRow({"module2", "Functions", "TraceAll"}, "Action Type", "trace");
    TypeRow({"module2", "Functions", "function3"}, "Name", "Drive");
    // The lambda captures the current pair's triggers by reference. This holds because the hook is
    // cleared within the same iteration. A trigger name with no matching item is skipped silently;
    // the checks after the loop catch it.
    for (const auto& [handler, triggers] :
         {std::pair<std::string, Strings>{"LogCounts", {"counts"}},
          std::pair<std::string, Strings>{"TraceAll", {"counts", "ticks"}}}) {
        Select({"module2", "Functions", handler});
        EnterRow("Triggers");
        scripted->onModal = [&triggers](QDialog& dialog) {
            auto& list = dynamic_cast<TTriggersForm&>(dialog);
            for (const std::string& trigger : triggers)
                for (QListWidgetItem* item :
                     list.TriggerList->findItems(QString::fromStdString(trigger), Qt::MatchExactly))
                    item->setCheckState(Qt::Checked);
            QTest::mouseClick(list.OkBtn, Qt::LeftButton);
            return list.result();
        };
        ClickEllipsis();
        scripted->onModal = nullptr;
    }
    EXPECT_EQ(m.handlers[0].actionType, Designer::ActionType::Log);
    EXPECT_EQ(m.handlers[0].triggers, std::set<std::string>{"counts"});
    EXPECT_EQ(m.handlers[1].actionType, Designer::ActionType::Trace);
    EXPECT_EQ(m.handlers[1].triggers, (std::set<std::string>{"counts", "ticks"}));
    EXPECT_EQ(m.functions[0].name, "Drive");

    Step("module2: the fiber's body on the Header page");
    ShowEditorPage("Header");
    // With below 0, the member goes right after the user-code marker line. Because typing starts
    // with a Return, headerUserCode begins with "\n\tint next_ = 0;", which is what the check
    // after the page switch expects.
    TypeLines(editor.HeaderEdit, Designer::kUserCodeBegin, 0, {"\tint next_ = 0;"});
    // The fiber writes 1, 2, ... to ticks, one per tick. module1 doubles each value, which is
    // where the 2 and 4 in the log and trace come from.
    TypeLines(editor.HeaderEdit, "\tvoid Drive()", 1,
              {"\t\tticks = ++next_;", "\t\tORN::Wait(ORN::Tick * 1);"});
    ShowEditorPage("Module View");
    EXPECT_EQ(m.headerUserCode.rfind("\n\tint next_ = 0;", 0), 0u) << m.headerUserCode;
}

TEST_F(Road, AUserBuildsAndRunsATestedModelFromAnEmptyFolderThenExportsAndImportsIt) {
    Step("start the designer with no argument");
    // With no argument the designer starts on a fresh project named project1.
    StartDesigner();
    EXPECT_EQ(GetProject().name, "project1");

    Step("New Project");
    Click(form->Project().NewProjectBtn);
    EXPECT_EQ(TreeTexts(), (Strings{"Designer", "  project1"}));
    EXPECT_EQ(PageCaptions(), Strings{"Home"});
    // The title is refreshed by the window's timer, so it is run by hand before the title is read.
    form->MainTimerTimer(nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(),
              "ORN Designer - " + folder.Path() + "/project1.orn");
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Designer Properties");
    EXPECT_EQ(Row("Compiler"), "Visual C++ 2005");
    EXPECT_EQ(Row("Default Working Directory"), folder.Path());
    Shot(*form, "road_1_empty_project");

    Step("save it as \"road\" in a folder of its own");
    // The folder must exist before the scripted Save As writes road.orn into it.
    fs::create_directories(RoadFolder());
    scripted->saveFiles.push_back(RoadFile("road.orn"));
    Click(form->Project().ProjectSaveAsBtn);
    EXPECT_EQ(TreeTexts(), (Strings{"Designer", "  road"}));
    EXPECT_TRUE(fs::exists(RoadFile("road.orn")));
    form->MainTimerTimer(nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(), "ORN Designer - " + RoadFile("road.orn"));

    DrawTheLibraryModule();
    // The drawing steps use ASSERT_*, which only leave those methods, so the test checks for a
    // failure and stops itself.
    if (HasFailure()) return;
    DrawTheTestModule();
    if (HasFailure()) return;

    // Each folder comes in its fixed place as its first element is drawn (in module1 "Functions"
    // came before "Wires"), so the tree is already the one a rebuild (an open) makes.
    const Strings tree{"Designer",         "  road",         "    module1",     "      Ports",
                       "        in1",      "        out1",   "      Wires",     "        in1",
                       "      Functions",  "        Double", "    module2",     "      Wires",
                       "        ticks",    "        counts", "      Functions", "        LogCounts",
                       "        TraceAll", "        Drive",  "      Instances", "        i1"};
    // Expanded first so the tree read back is complete in every level.
    form->Tree().DesignTree->expandAll();
    EXPECT_EQ(TreeTexts(), tree);

    Step("look at the drawn test module");
    Select({"module2"});
    EXPECT_EQ(form->Pages().ActiveModuleForm()->CurrentModule(),
              GetProject().FindModule("module2"));
    EXPECT_EQ(form->Properties().Panel9->Caption(), "Module Properties");
    EXPECT_EQ(Row("Number of Instances"), "1");
    EXPECT_EQ(Row("Number of Wires"), "2");
    form->MainTimerTimer(nullptr);
    // A trailing "*" in the title marks unsaved changes. The explicit save below clears it.
    EXPECT_EQ(form->windowTitle().toStdString(), "ORN Designer - " + RoadFile("road.orn") + "*");
    Shot(*form, "road_2_drawn_module");

    Step("save");
    Click(form->Project().SaveProjectBtn);
    EXPECT_FALSE(form->IsModified());
    form->MainTimerTimer(nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(), "ORN Designer - " + RoadFile("road.orn"));
    for (const char* file : {"road.orn", "road.h", "module1.h", "module1.cpp", "module1.ornmod",
                             "module2.h", "module2.cpp", "module2.ornmod"})
        EXPECT_TRUE(fs::exists(RoadFile(file))) << file;

    Step("Build: Debug Dll through the output dialog");
    // For Build, only Debug Dll can be chosen: it is checked, while Debug and Release are
    // disabled.
    const Strings built = ThroughOutputDialog(
        form->Tools().BuildBtn,
        [] {
            EXPECT_TRUE(MemoForm->DebugDllBox->isChecked());
            EXPECT_FALSE(MemoForm->DebugBox->isEnabled());
            EXPECT_FALSE(MemoForm->ReleaseBox->isEnabled());
        },
        "road_3_build_output");
    EXPECT_EQ(MemoForm->windowTitle(), "Build Targets");
    EXPECT_TRUE(FailureLines(built).empty()) << ::testing::PrintToString(built);
    // One msbuild line per project: road for the library and module2 for the test program. Two
    // "Build succeeded." lines are expected accordingly.
    for (const char* project : {"road", "module2"}) {
        EXPECT_TRUE(Holds(
            built, "msbuild \"" + std::string(project) +
                       ".vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll"))
            << project << ::testing::PrintToString(built);
    }
    EXPECT_EQ(std::count(built.begin(), built.end(), "Build succeeded."), 2)
        << ::testing::PrintToString(built);
    EXPECT_TRUE(fs::exists(RoadFile("VC8/DebugDll/road.dll")));
    EXPECT_TRUE(fs::exists(RoadFile("VC8/DebugDll/module2.exe")));
    // Running makes no sense without the built programs, so any failure so far ends the test here.
    if (HasFailure()) return;

    Step("Run Test Modules with a time-out of 30 s");
    // Declared outside the block so the run's lines outlive the preload environment, which ends
    // with the block.
    Strings ran;
    {
        // Only the test programs get the sanitizers' run-time, never msbuild.
        QN::testing::ScopedEnvironment preload;
        QN::testing::PreloadSanitizers(preload);
        ran = ThroughOutputDialog(
            form->Tools().RunBtn,
            [] {
                EXPECT_TRUE(MemoForm->DebugDllBox->isEnabled());
                EXPECT_FALSE(MemoForm->DebugBplBox->isEnabled());
                // The click toggles the Debug Dll box. The time-out field's text is selected
                // first, so the typed "30" replaces it.
                QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
                MemoForm->TimeoutEdit->selectAll();
                QTest::keyClicks(MemoForm->TimeoutEdit, "30");
            },
            "road_4_test_run");
    }
    EXPECT_EQ(MemoForm->windowTitle(), "Run Test Modules");
    EXPECT_TRUE(Holds(ran, "Starting process: DebugDll\\module2.exe"))
        << ::testing::PrintToString(ran);
    EXPECT_TRUE(Holds(ran, "DebugDll\\module2.exe : \tFINISHED")) << ::testing::PrintToString(ran);
    EXPECT_TRUE(FailureLines(ran).empty()) << ::testing::PrintToString(ran);

    Step("the model's log and trace files");
    // The fiber drove ticks 1, 2, ...; module1 doubled them onto counts.
    const std::string log = ReadFileBytes(RoadFile("module2.log"));
    EXPECT_NE(log.find("module2.counts=2"), std::string::npos) << log;
    EXPECT_NE(log.find("module2.counts=4"), std::string::npos) << log;
    const auto traces = util::ReadTraceFile(RoadFile("module2.trace"));
    // Both nets are checked as present before at() is used below, which would otherwise throw.
    ASSERT_TRUE(traces.count("module2.ticks") && traces.count("module2.counts")) << traces.size();
    EXPECT_TRUE(HasValue(traces.at("module2.ticks"), 1));
    EXPECT_TRUE(HasValue(traces.at("module2.ticks"), 2));
    EXPECT_TRUE(HasValue(traces.at("module2.counts"), 2));
    EXPECT_TRUE(HasValue(traces.at("module2.counts"), 4));

#ifdef ORN_TRACER_PROGRAM
    Step("Start Tracer on module2's trace file");
    // Laid beside the program as the build lays it beside the designer, for this step only.
    const std::string tracer = util::ExeDirectory(true) + "tracer";
    fs::remove(tracer);
    fs::create_symlink(ORN_TRACER_PROGRAM, tracer);
    // With module2's page active, the Tracer command takes module2's trace file.
    form->Pages().ActivateModulePage("module2");
    form->MainTimerTimer(nullptr);
    // Cleared so the only recorded shell call is the one the Tracer button makes.
    shell->calls.clear();
    Click(form->Tools().TracerBtn);
    fs::remove(tracer);
    ASSERT_EQ(shell->calls, Strings{"start: " + tracer + " " + RoadFile("module2.trace")});
    // What the tracer lists of the file it was given: both nets with their sample counts.
    const util::ChildRun listed =
        util::RunToEnd({ORN_TRACER_PROGRAM, "--dump", RoadFile("module2.trace")}, "", nullptr,
                       std::chrono::seconds(60));
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    for (const char* net : {"module2.counts", "module2.ticks"}) {
        // One line per net: its name, a blank, its sample count. A net with 5 samples gives
        // "module2.ticks 5".
        const std::string line = net + (" " + std::to_string(traces.at(net).size())) + "\n";
        EXPECT_NE(listed.output.find(line), std::string::npos)
            << line << listed.output.substr(0, 300);
    }
#endif

    Step("close the designer and start it again on road.orn");
    // Snapshots are taken before the close so the reopened project can be compared against them.
    const ProjectImage before = ImageOf(GetProject());
    const Strings pages = PageCaptions();
    form->close();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // No question on close, because the project had been saved and nothing was changed since.
    EXPECT_TRUE(scripted->Of("ask").empty()) << ::testing::PrintToString(scripted->log);
    // Forms and the global project are reset, so the restart reads everything back from disk.
    ui::DestroyForms();
    GetProject() = Designer::Project();
    StartDesigner({QString::fromStdString(RoadFile("road.orn"))});
    EXPECT_TRUE(scripted->Of("message").empty()) << ::testing::PrintToString(scripted->log);
    EXPECT_TRUE(ImageOf(GetProject()) == before);
    EXPECT_EQ(PageCaptions(), pages);
    EXPECT_EQ(PaletteButtons("Current Project"), Strings{"module1"});  // test modules have none
    form->Tree().DesignTree->expandAll();
    EXPECT_EQ(TreeTexts(), tree);
    form->Pages().ActivateModulePage("module1");
    ShowEditorPage("Header");
    EXPECT_TRUE(Editor().HeaderEdit->toPlainText().contains("\t\tout1 = in1.Read() * 2;"));
    EXPECT_FALSE(form->IsModified());

    Step("export the project as a package");
    fs::create_directories(folder / "packages");
    // Export writes under PackageDir, into a folder named after the project.
    SetSetting("PackageDir", folder / "packages");
    const Strings exported = ThroughOutputDialog(
        form->Tools().ExportBtn, [] { EXPECT_TRUE(MemoForm->DebugDllBox->isChecked()); });
    EXPECT_EQ(MemoForm->windowTitle(), "Package Export");
    EXPECT_TRUE(FailureLines(exported).empty()) << ::testing::PrintToString(exported);
    // Only module1 is exported, as the package listing shows; the test module module2 is left out,
    // and the second project below finds no road::module2.
    EXPECT_TRUE(Holds(exported, "module1.ornmod file copied"))
        << ::testing::PrintToString(exported);
    for (const char* file :
         {"road.orn", "module1.h", "module1.ornmod", "road.h", "VC8/DebugDll/road.dll"})
        EXPECT_TRUE(fs::exists(folder / ("packages/road/" + std::string(file)))) << file;

    Step("a second new project imports the package");
    // Cleared so the check after New Project sees only the boxes that New Project itself raises:
    // none.
    scripted->log.clear();
    Click(form->Project().NewProjectBtn);
    EXPECT_TRUE(scripted->log.empty()) << ::testing::PrintToString(scripted->log);
    EXPECT_EQ(GetProject().name, "project1");
    // The new project holds the package's modules under the package's name, and the palette shows
    // them in a category named road.
    EXPECT_NE(GetProject().FindModule("road::module1"), nullptr);
    EXPECT_EQ(GetProject().FindModule("road::module2"), nullptr);
    EXPECT_EQ(PaletteButtons("road"), Strings{"module1"});
    fs::create_directories(folder / "second");
    scripted->saveFiles.push_back(folder / "second/second.orn");
    Click(form->Project().ProjectSaveAsBtn);
    Select({});
    EXPECT_EQ(Row("Imported Packages"), "road");

    Step("the second project instantiates the package's module");
    // The second project's first module is also called module1. It stays apart from road::module1,
    // and its instance names the qualified module.
    Click(form->Modules().NewModuleBtn);
    Click(Editor().NewInstanceBtn);
    ClickPalette("road", "module1");
    ClickDiagram({160, 64});
    const Designer::Module& user = *GetProject().FindModule("module1");
    ASSERT_EQ(user.instances.size(), 1u);
    EXPECT_EQ(user.instances[0].moduleName, "road::module1");
    Click(form->Project().SaveProjectBtn);
    EXPECT_FALSE(form->IsModified());
    // The generated header carries the qualified name, so the package module is what the build
    // would use.
    EXPECT_NE(ReadFileBytes(folder / "second/module1.h").find("road::module1"), std::string::npos);
}

// The road's open step on two damaged copies of a saved project: a module file cut short and a
// project file of garbage. The designer shows its box, keeps the project that is open, and
// writes nothing anywhere.
TEST_F(Road, OpeningADamagedProjectShowsTheBoxKeepsTheOpenOneAndWritesNothing) {
    Step("a saved project with one module");
    StartDesigner();
    Click(form->Modules().NewModuleBtn);
    Click(Editor().NewInportBtn);
    ClickDiagram({64, 96});
    fs::create_directories(RoadFolder());
    scripted->saveFiles.push_back(RoadFile("road.orn"));
    Click(form->Project().ProjectSaveAsBtn);
    ASSERT_FALSE(form->IsModified());

    fs::copy(RoadFolder(), folder / "cut", fs::copy_options::recursive);
    const std::string module = ReadFileBytes(folder / "cut/module1.ornmod");
    // Halving the module file's size cuts it short. The project file in that copy stays intact.
    fs::resize_file(folder / "cut/module1.ornmod", module.size() / 2);
    fs::copy(RoadFolder(), folder / "garbage", fs::copy_options::recursive);
    // The whole project file is replaced by filler bytes followed by text.
    std::ofstream(folder / "garbage/road.orn", std::ios::binary | std::ios::trunc)
        << std::string(300, '\x5a') << "not a project";

    // The tree is expanded before it is read, so the snapshot covers every level and compares with
    // the expanded tree after each open.
    form->Tree().DesignTree->expandAll();
    const ProjectImage image = ImageOf(GetProject());
    const Strings tree = TreeTexts();
    const Strings pages = PageCaptions();
    // Each case names the file to open and the prefix that the error box's text must start with.
    const struct {
        const char* what;
        std::string file;
        std::string box;
    } cases[] = {
        {"a module file cut short", folder / "cut/road.orn",
         "File Open - Failed: " + folder / "cut/module1.ornmod" + " is truncated or damaged"},
        {"a project file of garbage", folder / "garbage/road.orn",
         "File Open - Failed: Failed to open " + folder / "garbage/road.orn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Step(std::string("open a project with ") + c.what);
        // Stamps of the test folder and of the settings store, taken before the open, show
        // afterwards whether anything was written.
        const FileStamps files = Stamps(folder.Path());
        const FileStamps settingValues = Stamps(settings.Folder().Path());
        scripted->log.clear();
        // The scripted open dialog answers with this file when Open Project asks.
        scripted->openFiles.push_back({c.file});
        Click(form->Project().OpenProjectBtn);
        ASSERT_EQ(scripted->Of("error").size(), 1u) << ::testing::PrintToString(scripted->log);
        // rfind at 0 is a prefix test, so the box may add detail after the expected text.
        EXPECT_EQ(scripted->Of("error")[0].rfind(c.box, 0), 0u) << scripted->Of("error")[0];
        EXPECT_TRUE(scripted->Of("message").empty()) << ::testing::PrintToString(scripted->log);

        // The failed open leaves the previous project in place: same file, same content, same
        // tree, pages and title, and still unmodified.
        EXPECT_EQ(GetProject().GetFileName(), RoadFile("road.orn"));
        EXPECT_TRUE(ImageOf(GetProject()) == image);
        form->Tree().DesignTree->expandAll();
        EXPECT_EQ(TreeTexts(), tree);
        EXPECT_EQ(PageCaptions(), pages);
        EXPECT_FALSE(form->IsModified());
        form->MainTimerTimer(nullptr);
        EXPECT_EQ(form->windowTitle().toStdString(), "ORN Designer - " + RoadFile("road.orn"));
        // Equal maps mean no file was created, removed, resized or rewritten.
        EXPECT_EQ(Stamps(folder.Path()), files);
        EXPECT_EQ(Stamps(settings.Folder().Path()), settingValues);
    }
}

// From a terminal: the project named on the command line is the file the user named, wherever
// the designer was started, so Build writes its IDE files beside it and builds them, Run Test
// Modules starts its programs, the generated main logs beside it, and the recent list keeps a
// name that opens it from any folder. The window shows that whole name.
TEST_F(Road, AProjectNamedInATerminalBuildsAndRunsWhereverTheDesignerWasStarted) {
    const struct {
        const char* startedIn;
        const char* named;
    } starts[] = {
        {"c1/demo", "demo.orn"}, {"c1", "demo/demo.orn"}, {"c1/demo", "./../demo/demo.orn"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(std::string("in ") + start.startedIn + ": ORNDesigner " + start.named);
        Step(std::string("cd ") + start.startedIn + " && ORNDesigner " + start.named);
        // Each start begins from a fresh copy, so outputs of the previous start cannot make a
        // check pass.
        fs::remove_all(folder / "c1");
        fs::create_directories(folder / "c1");
        fs::copy(ORN_EXAMPLE_SOURCE, folder / "c1/demo", fs::copy_options::recursive);
        // canonical gives the absolute, link-resolved name, which is the form the project's file
        // name and the title are expected to take.
        const std::string demo = fs::canonical(folder / "c1/demo").string();
        const std::string project = demo + "/demo.orn";
        SetSetting("Recent", "");  // the list exists, as after any earlier save
        {
            // The current folder differs only while the designer starts and resolves the relative
            // name. Build and Run then run from the test's own folder.
            const ScopedCurrentFolder here(folder / start.startedIn);
            ASSERT_TRUE(here.entered);
            StartDesigner({QString::fromStdString(start.named)});
        }
        EXPECT_EQ(GetProject().GetFileName(), project);
        form->MainTimerTimer(nullptr);
        EXPECT_EQ(form->windowTitle().toStdString(), "ORN Designer - " + project);

        const Strings built = ThroughOutputDialog(
            form->Tools().BuildBtn, [] { EXPECT_TRUE(MemoForm->DebugDllBox->isChecked()); });
        EXPECT_TRUE(FailureLines(built).empty()) << ::testing::PrintToString(built);
        EXPECT_EQ(std::count(built.begin(), built.end(), "Build succeeded."), 2)
            << ::testing::PrintToString(built);
        EXPECT_TRUE(fs::exists(demo + "/demo.vcproj"));
        EXPECT_TRUE(fs::exists(demo + "/VC8/DebugDll/TestDemo.exe"));
        // The recent list keeps the absolute name, not the relative one typed.
        EXPECT_EQ(Setting("Recent"), project);
        const std::string main = ReadFileBytes(demo + "/TestDemo.cpp");
        // The generated main opens its log by absolute path, so the log lands beside the project
        // wherever the program runs.
        EXPECT_NE(main.find("ORN::SetLog(\"" + demo + "/TestDemo.log\")"), std::string::npos)
            << main;
        // Returns from the whole test, so the remaining starts are skipped once one fails.
        if (HasFailure()) return;

        Strings ran;
        {
            QN::testing::ScopedEnvironment preload;
            QN::testing::PreloadSanitizers(preload);
            ran = ThroughOutputDialog(form->Tools().RunBtn, [] {
                QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
                MemoForm->TimeoutEdit->selectAll();
                QTest::keyClicks(MemoForm->TimeoutEdit, "60");
            });
        }
        EXPECT_TRUE(Holds(ran, "DebugDll\\TestDemo.exe : \tFINISHED"))
            << ::testing::PrintToString(ran);
        EXPECT_TRUE(FailureLines(ran).empty()) << ::testing::PrintToString(ran);
        EXPECT_NE(ReadFileBytes(demo + "/TestDemo.log").find("TestDemo.counts=2"),
                  std::string::npos);

        // The recent list's name opens the project from another folder.
        ui::DestroyForms();
        Designer::GetProject() = Designer::Project();
        {
            // The settings folder serves as a current folder unrelated to the project. The first
            // recent entry must still open the project from there.
            const ScopedCurrentFolder elsewhere(settings.Folder().Path());
            ASSERT_TRUE(elsewhere.entered);
            StartDesigner();
            form->findChild<QMenu*>("RecentProjects1")->actions().front()->trigger();
        }
        EXPECT_TRUE(scripted->Of("message").empty()) << ::testing::PrintToString(scripted->log);
        EXPECT_EQ(GetProject().GetFileName(), project);
        // Reset at the end of each start so the next one builds fresh forms and a fresh project.
        ui::DestroyForms();
        Designer::GetProject() = Designer::Project();
    }
}

// A module that another holds instances of, deleted through the tree: the question names the
// holder; the deletion marks the project modified, Ctrl+S stores it and the reopened project
// lacks the module; Build lists the instance left without its module before it starts, and the
// holder's generated header names it where its member stood, so the build fails saying why
// instead of building a model without it.
TEST_F(Road, AModuleDeletedUnderItsInstancesIsSavedAndNamedByBuild) {
    fs::copy(ORN_EXAMPLE_SOURCE, folder / "demo", fs::copy_options::recursive);
    const std::string demo = fs::canonical(folder / "demo").string();
    StartDesigner({QString::fromStdString(demo + "/demo.orn")});
    form->MainTimerTimer(nullptr);
    // The copied example must open unmodified, so the "*" seen later comes from the deletion
    // alone.
    ASSERT_FALSE(form->windowTitle().endsWith('*'));
    // The same text is expected in two places: as an #error line in the holder's header and as a
    // line of Build's output.
    const std::string missing =
        "TestDemo: instance counter shows Counter, which the project does not have";

    Step("delete Counter, which TestDemo holds");
    Select({"Counter"});
    // The queued answer is what the scripted question box returns, so it is queued before the
    // button raises the box.
    scripted->answers.push_back(ui::Answer::Yes);
    Click(form->Modules().DeleteBtn);
    EXPECT_EQ(scripted->Of("ask"),
              Strings{"Do you want to delete Counter?\n\nInstances of Counter are held by "
                      "TestDemo. They stay there without their module: Build lists them, and "
                      "their code does not compile until a module Counter is back."});
    ASSERT_EQ(GetProject().FindModule("Counter"), nullptr);
    form->MainTimerTimer(nullptr);
    EXPECT_TRUE(form->windowTitle().endsWith('*')) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->IsModified());

    Step("Ctrl+S");
    form->Tree().DesignTree->setFocus();
    // Saving is done with the keyboard shortcut on the window, with the tree holding focus.
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    form->MainTimerTimer(nullptr);
    EXPECT_FALSE(form->windowTitle().endsWith('*'));
    // The saved project file no longer mentions Counter at all.
    EXPECT_EQ(ReadFileBytes(demo + "/demo.orn").find("Counter"), std::string::npos)
        << ReadFileBytes(demo + "/demo.orn");
    const std::string header = ReadFileBytes(demo + "/TestDemo.h");
    EXPECT_NE(header.find("\n#error \"" + missing + "\""), std::string::npos) << header;

    Step("Build");
    const Strings built = ThroughOutputDialog(
        form->Tools().BuildBtn, [] { EXPECT_TRUE(MemoForm->DebugDllBox->isChecked()); });
    ASSERT_FALSE(built.empty());
    // If no msbuild line appears, started is the end, and a listed line still compares as before
    // it.
    const auto listed = std::find(built.begin(), built.end(), missing);
    EXPECT_NE(listed, built.end()) << ::testing::PrintToString(built);
    const auto started = std::find_if(built.begin(), built.end(), [](const std::string& line) {
        return line.rfind("msbuild ", 0) == 0;
    });
    EXPECT_LT(listed, started) << "listed before the build starts";
    // Fewer than two successes: at least TestDemo's build must fail because of the #error.
    EXPECT_LT(std::count(built.begin(), built.end(), "Build succeeded."), 2)
        << ::testing::PrintToString(built);
    EXPECT_FALSE(fs::exists(demo + "/VC8/DebugDll/TestDemo.exe"));

    Step("reopen");
    ui::DestroyForms();
    Designer::GetProject() = Designer::Project();
    StartDesigner({QString::fromStdString(demo + "/demo.orn")});
    EXPECT_EQ(GetProject().FindModule("Counter"), nullptr);
    EXPECT_NE(GetProject().FindModule("TestDemo"), nullptr);
    ui::DestroyForms();
    Designer::GetProject() = Designer::Project();
}

// Counter leaves the project (deleted; or unread at the open and removed from the project once
// its file is back) and comes back through Open Module: the instance TestDemo holds connects
// again as drawn in the same step, so the saved header and module file connect its pins, Build
// succeeds and the test logs its counts; a click on the page changes nothing after that.
TEST_F(Road, AModuleOpenedAgainConnectsTheInstancesOfItAsDrawn) {
    const struct {
        const char* what;
        bool unread;
    } ways[] = {{"deleted", false}, {"unread at the open, then removed", true}};
    const std::string held =
        "Instances of Counter are held by TestDemo. They stay there without their module: Build "
        "lists them, and their code does not compile until a module Counter is back.";
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // A separate folder for each way, so the second way never sees files the first one wrote.
        const std::string demo = folder / (way.unread ? "unread" : "deleted");
        fs::copy(ORN_EXAMPLE_SOURCE, demo, fs::copy_options::recursive);
        std::string problem;
        // The example's instance pins are read straight from the file, so the restored port map
        // can be compared against what was drawn.
        const std::optional<Designer::Module> original =
            Designer::ReadModuleFile(demo + "/TestDemo.ornmod", problem);
        ASSERT_TRUE(original) << problem;
        const std::map<std::string, std::string> pins = original->instances.at(0).portMap;
        ASSERT_EQ(pins.size(), 2u);
        // With Counter's module file renamed away, the open lists Counter without reading it,
        // which shows in the tree as "Counter (unread)".
        if (way.unread) fs::rename(demo + "/Counter.ornmod", demo + "/Counter.away");
        StartDesigner({QString::fromStdString(demo + "/demo.orn")});
        // Cleared after the start so the question checks below see only the removal's or
        // deletion's own question.
        scripted->log.clear();

        if (way.unread) {
            Step("Counter is unread; its file comes back; Remove from Project");
            ASSERT_NE(Node({"Counter (unread)"}), nullptr);
            // The holder's code names it as the tree does.
            const std::string header = GetProject().FindModule("TestDemo")->HeaderText();
            EXPECT_NE(header.find("\n#error \"TestDemo: instance counter shows Counter (unread), "
                                  "which the project lists but could not read\""),
                      std::string::npos)
                << header;
            // The file is back before the removal, and the question states that removal leaves the
            // files where they are.
            fs::rename(demo + "/Counter.away", demo + "/Counter.ornmod");
            Select({"Counter (unread)"});
            scripted->answers.push_back(ui::Answer::Yes);
            Click(form->Modules().DeleteBtn);
            EXPECT_EQ(scripted->Of("ask"),
                      Strings{"Remove the module Counter from the project?\n\nThe project could "
                              "not read it and will no longer list it. No file is removed: its "
                              "files stay in the project's folder as they are.\n\n" +
                              held});
            EXPECT_EQ(Node({"Counter (unread)"}), nullptr);
        } else {
            Step("delete Counter");
            Select({"Counter"});
            scripted->answers.push_back(ui::Answer::Yes);
            Click(form->Modules().DeleteBtn);
            EXPECT_EQ(scripted->Of("ask"), Strings{"Do you want to delete Counter?\n\n" + held});
        }
        ASSERT_EQ(GetProject().FindModule("Counter"), nullptr);

        Step("Open Module Counter.ornmod, Ctrl+S");
        scripted->openFiles.push_back({demo + "/Counter.ornmod"});
        Click(form->Modules().OpenModuleBtn);
        ASSERT_NE(GetProject().FindModule("Counter"), nullptr)
            << ::testing::PrintToString(scripted->log);
        // Opening Counter again brings back the instance's original pin-to-net map without any
        // redrawing.
        EXPECT_EQ(GetProject().FindModule("TestDemo")->instances.at(0).portMap, pins);
        form->Tree().DesignTree->setFocus();
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        const std::string header = ReadFileBytes(demo + "/TestDemo.h");
        // After the save the header instantiates counter on its two nets and holds no #error left
        // from the missing module.
        EXPECT_NE(header.find("counter ( ticks, counts );"), std::string::npos) << header;
        EXPECT_EQ(header.find("#error"), std::string::npos) << header;
        const std::optional<Designer::Module> saved =
            Designer::ReadModuleFile(demo + "/TestDemo.ornmod", problem);
        ASSERT_TRUE(saved) << problem;
        EXPECT_EQ(saved->instances.at(0).portMap, pins);

        Step("a click on TestDemo's page");
        Select({"TestDemo"});
        // Drawn first: a drawing learns where the handlers' boxes lie, which the bounds follow.
        form->Pages().ActiveModuleForm()->ModuleView->repaint();
        QApplication::processEvents();
        // The module's bytes are taken before the click. The click must leave them unchanged and
        // the title without "*".
        const std::string bytes = Designer::ModuleFileBytes(*GetProject().FindModule("TestDemo"));
        ClickDiagram({8, 8});
        EXPECT_EQ(Designer::ModuleFileBytes(*GetProject().FindModule("TestDemo")), bytes);
        form->MainTimerTimer(nullptr);
        EXPECT_FALSE(form->windowTitle().endsWith('*')) << form->windowTitle().toStdString();

        Step("Build, Run Test Modules");
        const Strings built = ThroughOutputDialog(
            form->Tools().BuildBtn, [] { EXPECT_TRUE(MemoForm->DebugDllBox->isChecked()); });
        EXPECT_TRUE(FailureLines(built).empty()) << ::testing::PrintToString(built);
        EXPECT_EQ(std::count(built.begin(), built.end(), "Build succeeded."), 2)
            << ::testing::PrintToString(built);
        // Run only after a clean build. The preload environment is limited to this block.
        if (!HasFailure()) {
            QN::testing::ScopedEnvironment preload;
            QN::testing::PreloadSanitizers(preload);
            const Strings ran = ThroughOutputDialog(form->Tools().RunBtn, [] {
                QTest::mouseClick(MemoForm->DebugDllBox, Qt::LeftButton);
                MemoForm->TimeoutEdit->selectAll();
                QTest::keyClicks(MemoForm->TimeoutEdit, "60");
            });
            EXPECT_TRUE(Holds(ran, "DebugDll\\TestDemo.exe : \tFINISHED"))
                << ::testing::PrintToString(ran);
            EXPECT_NE(ReadFileBytes(demo + "/TestDemo.log").find("TestDemo.counts=2"),
                      std::string::npos);
        }
        ui::DestroyForms();
        Designer::GetProject() = Designer::Project();
    }
}

// Modules that hold each other can only come from outside (another program wrote the files):
// the open says so, and Build names the loop before it starts, not only the compiler's "does not
// name a type".
TEST_F(Road, AProjectHoldingALoopIsNamedAtTheOpenAndByBuild) {
    fs::create_directories(folder / "loop");
    Designer::Project written;
    // The project is built and saved through the model, not the window, since a user cannot draw a
    // loop in the editor.
    written.SetPath(folder / "loop/kp.orn");
    // A holds an instance of B and B an instance of A, each placed at (64, 64), which closes the
    // loop.
    written.AddModule("A").instances.push_back(Designer::Instance("B", "b", "", IPoint(64, 64)));
    written.AddModule("B").instances.push_back(Designer::Instance("A", "a", "", IPoint(64, 64)));
    written.Save();
    StartDesigner({QString::fromStdString(folder / "loop/kp.orn")});
    const std::string loop =
        "A module cannot hold itself, directly or through another: A holds B, B holds A";
    EXPECT_EQ(scripted->Of("message"),
              Strings{loop + ". The project holds this loop; its modules' code does not compile "
                             "until one of these instances is removed."});

    // Build is started with nothing chosen, so the default targets are used.
    const Strings built = ThroughOutputDialog(form->Tools().BuildBtn, [] {});
    const auto listed = std::find(built.begin(), built.end(), loop);
    EXPECT_NE(listed, built.end()) << ::testing::PrintToString(built);
    const auto started = std::find_if(built.begin(), built.end(), [](const std::string& line) {
        return line.rfind("msbuild ", 0) == 0;
    });
    // The loop line must precede any msbuild line, and no build may succeed.
    EXPECT_LT(listed, started) << "listed before the build starts";
    EXPECT_EQ(std::count(built.begin(), built.end(), "Build succeeded."), 0)
        << ::testing::PrintToString(built);
    ui::DestroyForms();
    Designer::GetProject() = Designer::Project();
}

}  // namespace
}  // namespace QN::testing
