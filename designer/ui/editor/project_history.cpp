#include "designer/ui/editor/project_history.h"

#include <utility>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

EditHistory* theHistory = nullptr;

}  // namespace

EditHistory* TheEditHistory() { return theHistory; }

void SetTheEditHistory(EditHistory* history) { theHistory = history; }

ModulesChangeScope::ModulesChangeScope(std::string change, const ModulesReach& reach)
    : change_(std::move(change)) {
    if (EditHistory* history = TheEditHistory())
        commit_.emplace(*history, Designer::GetProject().GetModules(), reach);
}

ModulesChangeScope::~ModulesChangeScope() {
    if (!commit_) return;
    // Only our own images are read back, and those read whole; a failure costs only the step.
    try {
        commit_->Push(Designer::GetProject().GetModules(), change_);
    } catch (...) {
    }
}

void ModulesChangeScope::RecordRenaming(const std::string& module, CodeRenaming renaming) {
    if (commit_) commit_->RecordRenaming(module, std::move(renaming));
}

}  // namespace QN::Editor
