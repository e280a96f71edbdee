// Outside tools, build, test run, package export and printing: the commands that hand work to
// other programs or to the output dialog.
#include "designer/ui/forms/outside_tools.h"

#include "designer/build/build_commands.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/module_printing.h"
#include "designer/ui/forms/print_dialog.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/logic/build_run.h"
#include "designer/ui/logic/dialog_texts.h"
#include "designer/ui/logic/export_package.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/logic/show_log_file.h"
#include "designer/ui/logic/test_run.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/designer_icons.h"
#include "platform/ui_hooks.h"
#include "util/identity.h"
#include "util/paths.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

using QN::Designer::GetProject;

namespace {

// Returns "" when the "PackageDir" setting is absent.
std::string PackageDirSetting() { return QN::ui::ReadSetting("PackageDir").value_or(""); }

// The output dialog's last modal showing, whatever happened during the work: a work that throws
// must not leave the dialog shown without a way to close it.
class WorkScope {
public:
    // Puts the output dialog into its working state for the duration of the scope.
    WorkScope() { MemoForm->ShowWorking(); }
    ~WorkScope() {
        // The command is ended only while the dialog is still working, which covers an early
        // return or an exception before Finish.
        if (MemoForm->Working()) MemoForm->EndCommand();
    }
    // Copying is disabled so that only one scope can end the command.
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

    // Protocol step 7.
    void Finish() {
        // The command ends before the dialog is shown modally, so the user sees the finished
        // output and can close it.
        MemoForm->EndCommand();
        QN::ui::Dialogs().ExecModal(*MemoForm);
    }
};

// Shows the output dialog modally; Accepted is the Start press that the BeginCommand texts ask
// for.
bool Started() { return QN::ui::Dialogs().ExecModal(*MemoForm) == QDialog::Accepted; }

}  // namespace

// Creates the seven commands with their object names, labels, icons, shortcuts and tips, then
// connects each one to its handler.
OutsideTools::OutsideTools(QWidget& window, MainFrame& frame, DesignPages& pages,
                           ProjectCommands& projectCommands)
    : frame_(frame), pages_(pages), projectCommands_(projectCommands) {
    Print1 = Command(&window, "Print1", "&Print", ToolIcon(ToolImage::Print),
                     QKeySequence("Ctrl+P"), "print ...");
    OpenInIDE1 = Command(&window, "OpenInIDE1", "Open in IDE", ToolIcon(ToolImage::Ide), {},
                         "open project in IDE");
    BuildProject1 = Command(&window, "BuildProject1", "Build Project", ToolIcon(ToolImage::Build),
                            {}, "build all");
    ExportPackage1 = Command(&window, "ExportPackage1", "Export Package",
                             ToolIcon(ToolImage::Export), {}, "export package");
    RunTestModules1 = Command(&window, "RunTestModules1", "Run Test Modules",
                              ToolIcon(ToolImage::Run), QKeySequence("F9"), "run tests");
    StartTracer1 = Command(&window, "StartTracer1", "Start &Tracer", ToolIcon(ToolImage::Tracer),
                           QKeySequence("Ctrl+T"), "open Tracer");
    ShowLogFile1 = Command(&window, "ShowLogFile1", "Show &Log File", {}, QKeySequence("Ctrl+L"),
                           "show log file");
    // Each handler receives its own action as Sender.
    OnTriggered(Print1, [this] { PrintBtnClick(Print1); });
    OnTriggered(OpenInIDE1, [this] { ProjectOpenIDEClick(OpenInIDE1); });
    OnTriggered(BuildProject1, [this] { BuildBtnClick(BuildProject1); });
    OnTriggered(ExportPackage1, [this] { ExportBtnClick(ExportPackage1); });
    OnTriggered(RunTestModules1, [this] { RunBtnClick(RunTestModules1); });
    OnTriggered(StartTracer1, [this] { TracerBtnClick(StartTracer1); });
    OnTriggered(ShowLogFile1, [this] { LogBtnClick(ShowLogFile1); });
}

// Each button is made from its command. ProjectBuildBtn triggers the open-in-IDE command, not a
// build.
void OutsideTools::AddButtons(QToolBar& bar) {
    PrintBtn = CommandButton(&bar, "PrintBtn", Print1);
    ProjectBuildBtn = CommandButton(&bar, "ProjectBuildBtn", OpenInIDE1);
    BuildBtn = CommandButton(&bar, "BuildBtn", BuildProject1);
    ExportBtn = CommandButton(&bar, "ExportBtn", ExportPackage1);
    RunBtn = CommandButton(&bar, "RunBtn", RunTestModules1);
    TracerBtn = CommandButton(&bar, "TracerBtn", StartTracer1);
    LogBtn = CommandButton(&bar, "LogBtn", ShowLogFile1, "Log");
    for (QToolButton* b : {PrintBtn, ProjectBuildBtn, BuildBtn, ExportBtn}) bar.addWidget(b);
    bar.addSeparator();
    for (QToolButton* b : {RunBtn, TracerBtn, LogBtn}) bar.addWidget(b);
}

void OutsideTools::PrintBtnClick(QObject*) {
    // Preselects group 0, the active module, when a module form is active; otherwise it preselects
    // group 1, all module forms.
    PrintForm->SetModuleGroupIndex(pages_.ActiveModuleForm() ? 0 : 1);
    if (QN::ui::Dialogs().ExecModal(*PrintForm) != QDialog::Accepted) return;
    std::vector<TModuleForm*> forms;
    if (PrintForm->ModuleGroupIndex() == 1) {
        forms = pages_.ModuleForms();
    } else if (TModuleForm* active = pages_.ActiveModuleForm()) {
        forms.push_back(active);
    } else {
        QN::ui::Dialogs().ShowMessage("", "No Modules selected for printing");
        return;
    }
    const bool diagram = PrintForm->ModuleViewBox->isChecked();
    const bool header = PrintForm->HeaderBox->isChecked();
    const bool source = PrintForm->CppBox->isChecked();
    // With no forms or no part chosen, there is nothing to print, so the handler returns without
    // any message.
    if (forms.empty() || !(diagram || header || source)) return;
    // One session covers every print-out of this command and is finished once, after the loop.
    auto session = QN::ui::PrintSession::ForCurrentPrinter();
    if (!session) return;
    // Progress goes to status panel 4 of the main frame.
    const QN::ui::StatusText status = [this](const std::string& text) {
        frame_.SetPanelText(4, text);
    };
    for (TModuleForm* form : forms) {
        QN::Designer::Module* module = form->CurrentModule();
        // A form without a current module is skipped.
        if (!module) continue;
        const std::string name = module->name;
        // For each module the parts come out in this order: the diagram, then the header, then the
        // source.
        if (diagram) QN::ui::PrintDiagram(*session, *module, status);
        if (header) QN::ui::PrintCodeText(*session, form->HeaderText(), name + ".h");
        if (source) QN::ui::PrintCodeText(*session, form->SourceText(), name + ".cpp");
    }
    QN::ui::FinishPrint(*session, status);
}

void OutsideTools::ProjectOpenIDEClick(QObject*) {
    // Without a save the IDE would open stale files, or files written into no folder at all.
    // One that was cancelled or failed leaves the mark as it was: nothing changed meanwhile.
    if (!projectCommands_.SaveInPlaceOrAs()) return;
    auto& project = GetProject();
    // The DLL macro is written before the IDE files, and both are written after the save.
    project.WriteDllMacro();
    const auto kind = QN::Designer::GetCompilerKind();
    const std::string written = project.WriteIdeFiles(kind);
    // For example, project "Demo" gives "Demo.groupproj" for a CodeGear compiler kind and
    // "Demo.sln" for any other kind.
    const std::string file =
        project.name + (QN::Designer::IsCodeGearKind(kind) ? ".groupproj" : ".sln");
    // An empty result from WriteIdeFiles is taken as failure.
    if (written.empty()) {
        QN::ui::Dialogs().ShowMessage("", "Creating VC solution \"" + file + "\" FAILED");
        return;
    }
    // The solution's path is formed from its name and the project directory; if no program opens
    // it, a box says so.
    if (!QN::ui::Shell().OpenDocument(QN::util::CombinePath(file, project.directory)))
        QN::ui::Dialogs().ShowMessage("", QN::ui::NoProgramToOpen(file));
}

void OutsideTools::BuildBtnClick(QObject*) {
    // This check and BusyScope keep a second build, export or run from starting while one is under
    // way. The busy mark is released on every return.
    if (frame_.IsBusy()) return;
    BusyScope busy(frame_);
    // Nothing saved: building would build stale or misplaced files.
    if (!projectCommands_.SaveInPlaceOrAs()) return;
    auto& project = GetProject();
    project.WriteDllMacro();
    // Unlike the open-in-IDE command, this command does not check the result of WriteIdeFiles.
    project.WriteIdeFiles(QN::Designer::GetCompilerKind());

    MemoForm->BeginCommand("Click Start to build targets. Click Cancel to cancel operation.",
                           "Build Targets");
    MemoForm->SetupBuild();
    // Cancel returns before any work, so the WorkScope is never created.
    if (!Started()) return;
    // The options are locked once Start is pressed, so targets and flags cannot change during the
    // build.
    MemoForm->LockOptions();
    WorkScope work;
    // The cause first: the compiler's errors about such a name or port do not name it.
    for (const std::string& line : QN::ui::NamesNotInCpp(project)) MemoForm->AppendLine(line);
    for (const std::string& line : QN::ui::PortsWithoutDataType(project))
        MemoForm->AppendLine(line);
    // An instance or pin that the generated code cannot write as drawn: the compiler stops at
    // each, but its error would not say which instance of which module went astray.
    for (const auto& reference : QN::Designer::UnresolvedInstancesAndPins(project))
        MemoForm->AppendLine(QN::Designer::UnresolvedText(reference));
    // Headers that include each other: the compiler only says a type is not one.
    for (const std::string& loop : QN::Designer::InstanceLoops(project)) MemoForm->AppendLine(loop);
    // Pending events are handled so the notes above can appear before the builds begin.
    QN::platform::ProcessMessages();
    const auto kind = QN::Designer::GetCompilerKind();
    const auto checked = MemoForm->CheckedTargets();
    // The checked targets are copied in the container's order, and that order becomes the build
    // order.
    const std::vector<QN::Designer::BuildTarget> targets(checked.begin(),
                                                         checked.end());  // build order
    // One build command runs for each argument line, and each command polls the dialog's Cancelled
    // flag.
    for (const auto& arguments :
         QN::Designer::BuildArgumentLines(project, kind, targets, MemoForm->CleanBuild()))
        QN::ui::RunBuildCommand(
            project, kind, arguments, [] { return MemoForm->Cancelled; }, *MemoForm);
    work.Finish();
}

void OutsideTools::ExportBtnClick(QObject*) {
    if (frame_.IsBusy()) return;
    BusyScope busy(frame_);
    // Unlike a build, an export does not save the project first.
    MemoForm->BeginCommand("Click Start to start export. Click Cancel to cancel operation.",
                           "Package Export");
    MemoForm->SetupExport();
    if (!Started()) return;
    WorkScope work;
    QN::ui::ExportSetting setting;
    setting.packageDirectory = PackageDirSetting();
    setting.tag = QN::Designer::GetCompilerTag();
    // Debug DLLs are exported only when the DebugDll target is checked.
    setting.debugDll = MemoForm->CheckedTargets().count(QN::Designer::BuildTarget::DebugDll) > 0;
    // An export question counts as confirmed only when the user answers Yes.
    setting.confirm = [](const std::string& question) {
        return QN::ui::Dialogs().Ask(question, QN::ui::Buttons::YesNo) == QN::ui::Answer::Yes;
    };
    QN::ui::ExportPackage(GetProject(), setting, *MemoForm);
    work.Finish();
}

void OutsideTools::RunBtnClick(QObject*) {
    if (frame_.IsBusy()) return;
    BusyScope busy(frame_);
    MemoForm->BeginCommand("Click Start to run checked targets. Click Cancel to cancel operation.",
                           "Run Test Modules");
    MemoForm->SetupRun();
    const auto& project = GetProject();
    const std::string tag = QN::Designer::GetCompilerTag();
    // Only the targets available for this project and compiler tag are enabled before the dialog
    // is shown.
    for (const auto target : QN::ui::AvailableTestTargets(project, tag))
        MemoForm->EnableTarget(target, true);
    if (!Started()) return;
    WorkScope work;
    // A time-out parsed as zero or negative counts as invalid.
    const int timeout = QN::ui::ParseTimeout(MemoForm->TimeoutText());
    // Start cannot be pressed with an invalid time-out; should one get here, nothing runs and the
    // dialog still closes.
    if (timeout <= 0) {
        work.Finish();
        return;
    }
    MemoForm->LockOptions();
    QN::platform::ProcessMessages();
    QN::ui::TestRunSetting setting;
    setting.tag = tag;
    setting.showProcess = MemoForm->ShowProcess();
    // The flag is read on each call, so pressing Cancel in the dialog takes effect during the run.
    setting.cancelled = [] { return MemoForm->Cancelled; };
    // The test run can turn the toolbar's run button off and on while it works.
    setting.enableRunButton = [this](bool on) { RunBtn->setEnabled(on); };
    QN::ui::RunTestModules(project, setting, MemoForm->CheckedTargets(), timeout, *MemoForm);
    work.Finish();
}

void OutsideTools::TracerBtnClick(QObject*) {
    const std::string tracer = QN::util::ExeDirectory(true) + "tracer";
    // The tracer must exist and be executable. Otherwise its button is disabled and the user is
    // told it is not installed.
    if (access(tracer.c_str(), X_OK) != 0) {
        TracerBtn->setEnabled(false);
        QN::ui::Dialogs().ShowMessage("", "Tracer is not installed");
        return;
    }
    std::vector<std::string> arguments;
    const QN::Designer::Module* module = pages_.CurrentModule();
    // The current module's trace file is passed only when the module has one, resolved against the
    // project directory.
    if (module && !module->traceFile.empty())
        arguments.push_back(QN::util::CombinePath(module->traceFile, GetProject().directory));
    QN::ui::Shell().StartProgram(tracer, arguments, "");
}

void OutsideTools::LogBtnClick(QObject*) {
    // The step may carry a message, a path to open, or both; the message is shown first, then the
    // file is opened.
    const QN::ui::ShowLogFileStep step =
        QN::ui::ShowLogFileFor(pages_.CurrentModule(), GetProject().directory);
    if (!step.message.empty()) QN::ui::Dialogs().ShowMessage("", step.message);
    if (!step.openPath.empty() && !QN::ui::Shell().OpenDocument(step.openPath))
        QN::ui::Dialogs().ShowMessage("", QN::ui::NoProgramToOpen(step.openPath));
}
