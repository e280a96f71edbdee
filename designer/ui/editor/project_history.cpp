#include "designer/ui/editor/project_history.h"

#include <exception>
#include <utility>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

EditHistory* theHistory = nullptr;
LostStepReport lostStepReport;

void ReportLostStep(const std::string& change, const std::string& reason) {
    if (lostStepReport)
        lostStepReport(change + " cannot be undone" + (reason.empty() ? "" : ": " + reason));
}

}  // namespace

EditHistory* TheEditHistory() { return theHistory; }

void SetTheEditHistory(EditHistory* history) { theHistory = history; }

void SetLostStepReport(LostStepReport report) { lostStepReport = std::move(report); }

ModulesChangeScope::ModulesChangeScope(std::string change, const ModulesReach& reach)
    : change_(std::move(change)) {
    if (EditHistory* history = TheEditHistory())
        commit_.emplace(*history, Designer::GetProject().GetModules(), reach);
}

ModulesChangeScope::~ModulesChangeScope() {
    if (!commit_) return;
    // Only our own images are read back, and those read whole; a failure costs only the step,
    // and the user is told, since Undo will not take this change back.
    try {
        commit_->Push(Designer::GetProject().GetModules(), change_);
    } catch (const std::exception& e) {
        ReportLostStep(change_, e.what());
    } catch (...) {
        ReportLostStep(change_, "");
    }
}

void ModulesChangeScope::RecordRenaming(const std::string& module, CodeRenaming renaming) {
    if (commit_) commit_->RecordRenaming(module, std::move(renaming));
}

}  // namespace QN::Editor
