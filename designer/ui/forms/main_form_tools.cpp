// Outside tools, build, test run, package export, printing, packages and the About box: the
// commands that hand work to other programs or to the output dialog.
#include "designer/ui/forms/main_form.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/about.h"
#include "designer/ui/forms/memo_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/module_printing.h"
#include "designer/ui/forms/packages.h"
#include "designer/ui/forms/print_dialog.h"
#include "designer/build/build_commands.h"
#include "designer/ui/logic/build_run.h"
#include "designer/ui/logic/dialog_texts.h"
#include "designer/ui/logic/export_package.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/logic/show_log_file.h"
#include "designer/ui/logic/test_run.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "platform/ui_hooks.h"
#include "util/identity.h"
#include "util/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>

using QN::Designer::GetProject;

namespace {

// Passed as the picture argument when About1Click builds the About box.
constexpr int kProductPicture = 201;

// Returns the stored "PackageDir" setting, or an empty string when none is stored; ExportBtnClick
// and Packages1Click both read the package base directory through it.
std::string PackageDirSetting() { return QN::ui::ReadSetting("PackageDir").value_or(""); }

// The output dialog's last modal showing, whatever happened during the work: a work that throws
// must not leave the dialog shown without a way to close it.
class WorkScope {
public:
    // The constructor puts the output dialog into its working state; the destructor ends the
    // command only while the dialog still reports Working, so an early return or an exception
    // after construction still ends it.
    WorkScope() { MemoForm->ShowWorking(); }
    ~WorkScope() {
        if (MemoForm->Working()) MemoForm->EndCommand();
    }
    // A copy would run a second destructor that could end the same command again.
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

    // Protocol step 7.
    void Finish() {
        // Called on the normal path only: the command is ended first, then the dialog is shown
        // modally once more so its output can be read; on every other exit the destructor ends the
        // command without showing the dialog.
        MemoForm->EndCommand();
        QN::ui::Dialogs().ExecModal(*MemoForm);
    }
};

// Shows the output dialog prepared by BeginCommand and a Setup call; only Accepted (Start) counts,
// so Cancel makes each command return before any work is done.
bool Started() { return QN::ui::Dialogs().ExecModal(*MemoForm) == QDialog::Accepted; }

}  // namespace

void TMainForm::PrintBtnClick(QObject*) {
    // Preselects group 0 (the active module) when a module editor is active, else group 1 (all
    // module forms).
    PrintForm->SetModuleGroupIndex(ActiveModuleForm() ? 0 : 1);
    if (QN::ui::Dialogs().ExecModal(*PrintForm) != QDialog::Accepted) return;
    std::vector<TModuleForm*> forms;
    if (PrintForm->ModuleGroupIndex() == 1) {
        // Group 1 prints every module form; group 0 prints the active one, or reports that none is
        // selected.
        forms = ModuleForms();
    } else if (TModuleForm* active = ActiveModuleForm()) {
        forms.push_back(active);
    } else {
        QN::ui::Dialogs().ShowMessage("", "No Modules selected for printing");
        return;
    }
    const bool diagram = PrintForm->ModuleViewBox->isChecked();
    const bool header = PrintForm->HeaderBox->isChecked();
    const bool source = PrintForm->CppBox->isChecked();
    // The printer session is opened only when there are forms and at least one of the three parts
    // is checked.
    if (forms.empty() || !(diagram || header || source)) return;
    auto session = QN::ui::PrintSession::ForCurrentPrinter();
    if (!session) return;
    for (TModuleForm* form : forms) {
        QN::Designer::Module* module = form->CurrentModule();
        // Forms with no current module are skipped, and the rest keep their order.
        if (!module) continue;
        const std::string name = module->name;
        // The diagram printer's callback writes its text into status panel 4.
        if (diagram)
            QN::ui::PrintDiagram(*session, *module,
                                 [this](const std::string& text) { SetPanelText(4, text); });
        // For a module named "Pump" the two code parts are titled "Pump.h" and "Pump.cpp", printed
        // after the diagram.
        if (header) QN::ui::PrintCodeText(*session, form->HeaderText(), name + ".h");
        if (source) QN::ui::PrintCodeText(*session, form->SourceText(), name + ".cpp");
    }
}

void TMainForm::ProjectOpenIDEClick(QObject*) {
    // Marking the project modified forces SaveProjectBtnClick to write it even when nothing
    // changed; the mark still being set afterwards is how a failed save is detected.
    SetModified(true);
    SaveProjectBtnClick(nullptr);
    // A save that failed or was cancelled leaves the mark: the IDE would open stale files, or
    // files written into no folder at all.
    if (IsModified()) return;
    auto& project = GetProject();
    project.WriteDllMacro();
    const int kind = QN::Designer::GetCompilerKind();
    const std::string written = project.WriteIdeFiles(kind);
    // The file depends on the compiler kind: for a project named "Plant" a CodeGear kind gives
    // "Plant.groupproj" and any other kind gives "Plant.sln".
    const std::string file =
        project.name + (QN::Designer::IsCodeGearKind(kind) ? ".groupproj" : ".sln");
    // An empty result from WriteIdeFiles means the IDE files were not written.
    if (written.empty()) {
        QN::ui::Dialogs().ShowMessage("", "Creating VC solution \"" + file + "\" FAILED");
        return;
    }
    // The file name is resolved against the project directory and handed to the shell's associated
    // program; when none exists, a message names the file.
    if (!QN::ui::Shell().OpenDocument(QN::util::CombinePath(file, project.directory)))
        QN::ui::Dialogs().ShowMessage("", QN::ui::NoProgramToOpen(file));
}

void TMainForm::BuildBtnClick(QObject*) {
    // While another command runs, clicks can still arrive through ProcessMessages, so a busy form
    // ignores this one.
    if (IsBusy()) return;
    BusyScope busy(*this);
    SetModified(true);
    SaveProjectBtnClick(nullptr);
    if (IsModified()) return;  // nothing saved: building would build stale or misplaced files
    auto& project = GetProject();
    project.WriteDllMacro();
    // The IDE files are rewritten before the build so the compiler uses the project just saved;
    // the result is not examined here.
    project.WriteIdeFiles(QN::Designer::GetCompilerKind());

    MemoForm->BeginCommand("Click Start to build targets. Click Cancel to cancel operation.",
                           "Build Targets");
    MemoForm->SetupBuild();
    if (!Started()) return;
    // Options are locked only after Start, so the targets and the clean choice read below cannot
    // change during the build.
    MemoForm->LockOptions();
    WorkScope work;
    // The cause first: the compiler's errors about such a port do not name it.
    for (const std::string& line : QN::ui::PortsWithoutDataType(project))
        MemoForm->AppendLine(line);
    // Lets the dialog show the port lines before the first compiler call takes over.
    QN::platform::ProcessMessages();
    const int kind = QN::Designer::GetCompilerKind();
    const auto checked = MemoForm->CheckedTargets();
    const std::vector<QN::Designer::BuildTarget> targets(checked.begin(),
                                                         checked.end());  // build order
    // One argument line per compiler call, run in turn; the lambda reads Cancelled at each call,
    // so a Cancel pressed during the work is seen rather than the value at this point.
    for (const auto& arguments :
         QN::Designer::BuildArgumentLines(project, kind, targets, MemoForm->CleanBuild()))
        QN::ui::RunBuildCommand(
            project, kind, arguments, [] { return MemoForm->Cancelled; }, *MemoForm);
    work.Finish();
}

void TMainForm::ExportBtnClick(QObject*) {
    if (IsBusy()) return;
    BusyScope busy(*this);
    MemoForm->BeginCommand("Click Start to start export. Click Cancel to cancel operation.",
                           "Package Export");
    MemoForm->SetupExport();
    if (!Started()) return;
    WorkScope work;
    QN::ui::ExportSetting setting;
    setting.packageDirectory = PackageDirSetting();
    setting.tag = QN::Designer::GetCompilerTag();
    // True only when the DebugDll target is checked in the dialog.
    setting.debugDll = MemoForm->CheckedTargets().count(QN::Designer::BuildTarget::DebugDll) > 0;
    // Any answer other than Yes counts as refusal.
    setting.confirm = [](const std::string& question) {
        return QN::ui::Dialogs().Ask(question, QN::ui::Buttons::YesNo) == QN::ui::Answer::Yes;
    };
    QN::ui::ExportPackage(GetProject(), setting, *MemoForm);
    work.Finish();
}

void TMainForm::RunBtnClick(QObject*) {
    if (IsBusy()) return;
    BusyScope busy(*this);
    MemoForm->BeginCommand("Click Start to run checked targets. Click Cancel to cancel operation.",
                           "Run Test Modules");
    MemoForm->SetupRun();
    const auto& project = GetProject();
    const std::string tag = QN::Designer::GetCompilerTag();
    // Only the test targets found for the current compiler tag are enabled before the dialog is
    // shown.
    for (const auto target : QN::ui::AvailableTestTargets(project, tag))
        MemoForm->EnableTarget(target, true);
    if (!Started()) return;
    WorkScope work;
    const int timeout = QN::ui::ParseTimeout(MemoForm->TimeoutText());
    // Start cannot be pressed with an invalid time-out; should one get here, nothing runs and the
    // dialog still closes.
    if (timeout <= 0) {
        work.Finish();
        return;
    }
    // Locked after the time-out is validated so the checked targets and options stay fixed while
    // tests run.
    MemoForm->LockOptions();
    QN::platform::ProcessMessages();
    QN::ui::TestRunSetting setting;
    setting.tag = tag;
    setting.showProcess = MemoForm->ShowProcess();
    setting.cancelled = [] { return MemoForm->Cancelled; };
    // Lets the test runner switch the main form's Run button on and off during the run.
    setting.enableRunButton = [this](bool on) { RunBtn->setEnabled(on); };
    QN::ui::RunTestModules(project, setting, MemoForm->CheckedTargets(), timeout, *MemoForm);
    work.Finish();
}

void TMainForm::TracerBtnClick(QObject*) {
    // The tracer is looked up as "tracer" in the program's own directory; access with X_OK
    // requires it to be executable.
    const std::string tracer = QN::util::ExeDirectory(true) + "tracer";
    if (access(tracer.c_str(), X_OK) != 0) {
        // The button stays disabled afterwards, so the check is not repeated.
        TracerBtn->setEnabled(false);
        QN::ui::Dialogs().ShowMessage("", "Tracer is not installed");
        return;
    }
    std::vector<std::string> arguments;
    const QN::Designer::Module* module = CurrentModule();
    // With no current module or an empty trace file the tracer starts without arguments; otherwise
    // the trace file is resolved against the project directory.
    if (module && !module->traceFile.empty())
        arguments.push_back(QN::util::CombinePath(module->traceFile, GetProject().directory));
    QN::ui::Shell().StartProgram(tracer, arguments, "");
}

void TMainForm::LogBtnClick(QObject*) {
    const QN::ui::ShowLogFileStep step =
        QN::ui::ShowLogFileFor(CurrentModule(), GetProject().directory);
    // The step can carry a message, a path, or both; the message is shown before the path is
    // opened.
    if (!step.message.empty()) QN::ui::Dialogs().ShowMessage("", step.message);
    if (!step.openPath.empty() && !QN::ui::Shell().OpenDocument(step.openPath))
        QN::ui::Dialogs().ShowMessage("", QN::ui::NoProgramToOpen(step.openPath));
}

void TMainForm::Packages1Click(QObject*) {
    auto& project = GetProject();
    PackageForm->SetBaseDir(PackageDirSetting());
    // The dialog is seeded with the current package set in the set's sorted order.
    PackageForm->SetEntries({project.packages.begin(), project.packages.end()});
    if (QN::ui::Dialogs().ExecModal(*PackageForm) != QDialog::Accepted) return;
    const std::vector<std::string> entries = PackageForm->Entries();

    // Kept until the new set stands, so that a package failing part-way costs nothing.
    const std::set<std::string> oldPackages = project.packages;
    // Copies of the current package modules, so the catch block can restore them after
    // RemovePackageModules.
    std::vector<QN::Designer::Module> oldModules;
    for (const auto& module : project.modules)
        if (QN::Designer::IsPackageModule(module.name)) oldModules.push_back(module);

    // Removes every top-level palette category except "Current Project", walking backwards so
    // removals do not shift indices still to be visited; then, for a package "lib/Motors" and a
    // non-test module "Motors::Drive", adds category "Motors" (collapsed if new) with button
    // "Drive". Returns the base names joined by commas, e.g. "Motors, Valves".
    auto rebuildPalette = [this](const std::vector<std::string>& packages) {
        for (int i = CategoryButtons1->topLevelItemCount() - 1; i >= 0; --i) {
            if (CategoryButtons1->topLevelItem(i)->text(0).toStdString() != "Current Project")
                delete CategoryButtons1->takeTopLevelItem(i);
        }
        std::string summary;
        for (const auto& package : packages) {
            const std::string base = QN::util::BaseName(package);
            if (!FindPaletteCategory(base)) CollapseCategory(AddPaletteCategory(base));
            summary += (summary.empty() ? "" : ", ") + base;
            for (const auto& module : GetProject().modules) {
                if (!module.test && module.name.rfind(base + "::", 0) == 0)
                    AddPaletteButton(base, module.name.substr(base.size() + 2));
            }
        }
        return summary;
    };

    // Selections are cleared before package modules leave the project.
    ClearEditorSelections();
    project.RemovePackageModules();
    std::vector<std::string> warnings;
    std::vector<std::string> imported;
    std::string failed;
    try {
        for (const auto& entry : entries) {
            // Entries already in the package set are not imported again.
            if (project.packages.count(entry)) continue;
            // Recorded before AddPackage so the error message names the entry that threw.
            failed = entry;
            project.AddPackage(entry, &warnings);
            imported.push_back(entry);
        }
    } catch (...) {
        // Rollback order: drop the modules added so far, put the saved package modules back,
        // restore the package set, then rebuild the palette from it.
        const std::string reason = QN::ui::ExceptionText(std::current_exception());
        project.RemovePackageModules();
        for (auto& module : oldModules) project.modules.push_back(std::move(module));
        project.packages = oldPackages;
        rebuildPalette({oldPackages.begin(), oldPackages.end()});
        QN::ui::Dialogs().ShowError("Cannot import the package " + failed + ":\n" + reason +
                                    "\n\nThe packages imported before are kept.");
        return;
    }
    // Warnings from every import are gathered and shown together after the palette is rebuilt.
    const std::string summary = rebuildPalette(imported);
    ShowWarnings(warnings);
    // The property list is updated only while it shows the project's properties.
    if (Panel9->Caption() == "Project Properties")
        PropertyList->SetValues("Imported Packages", summary);
    SetModified(true);
}

// Page 0 is the Home page.
void TMainForm::Help2Click(QObject*) { ModulePages->ActivatePage(0); }

void TMainForm::About1Click(QObject*) {
    // The box lives on the stack and is destroyed when the modal showing ends.
    TAboutDialog box(nullptr, QApplication::applicationFilePath().toStdString(),
                     QN::Designer::GetProductName(), kProductPicture, false);
    QN::ui::Dialogs().ExecModal(box);
}

void TMainForm::Exit1Click(QObject*) { close(); }
