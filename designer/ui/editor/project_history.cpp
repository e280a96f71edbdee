#include "designer/ui/editor/project_history.h"

#include <utility>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

EditHistory* theHistory = nullptr;

}  // namespace

EditHistory* TheEditHistory() { return theHistory; }

void SetTheEditHistory(EditHistory* history) { theHistory = history; }

ModulesChangeScope::ModulesChangeScope(std::string change) : change_(std::move(change)) {
    if (EditHistory* history = TheEditHistory())
        commit_.emplace(*history, Designer::GetProject().GetModules());
}

ModulesChangeScope::~ModulesChangeScope() {
    if (!commit_) return;
    // Only our own images are read back, and those read whole; a failure costs only the step.
    try {
        commit_->Push(Designer::GetProject().GetModules(), change_);
    } catch (...) {
    }
}

}  // namespace QN::Editor
