#include "designer/ui/editor/project_history.h"

#include <exception>
#include <utility>

#include "designer/project/module_interface.h"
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
    const std::vector<Designer::Module>& modules = Designer::GetProject().GetModules();
    if (EditHistory* history = TheEditHistory()) commit_.emplace(*history, modules, reach);
    count_ = modules.size();
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const Designer::Module& m = modules[i];
        if (Designer::IsPackageModule(m.name) || !reach.Reaches(m.name)) continue;
        watched_.push_back({i, m.name, InterfaceWatch(m)});
    }
}

ModulesChangeScope::~ModulesChangeScope() {
    // Only our own images are read back, and those read whole; a failure costs only the step,
    // and the user is told, since Undo will not take this change back.
    // The step holds each module it reached as its drawing gives it, which the next click
    // would show.
    for (const Watched& w : watched_)
        if (Designer::Module* m = Now(w)) m->SettleNets();
    if (commit_) {
        try {
            commit_->Push(Designer::GetProject().GetModules(), change_);
        } catch (const std::exception& e) {
            ReportLostStep(change_, e.what());
        } catch (...) {
            ReportLostStep(change_, "");
        }
    }
    // After the step: the modules that follow keep none of their own (see interface_follow.h).
    try {
        FollowInterfaces();
    } catch (...) {
        // Only a failed allocation reaches here; the pins follow at the module's next refresh.
    }
}

// A module found under its name, or renamed in its place (the list kept its length).
Designer::Module* ModulesChangeScope::Now(const Watched& w) const {
    Designer::Project& project = Designer::GetProject();
    const std::vector<Designer::Module>& modules = project.GetModules();
    if (Designer::Module* found = project.FindModule(w.name)) return found;
    if (modules.size() == count_ && w.at < modules.size())
        return project.FindModule(modules[w.at].name);
    return nullptr;
}

void ModulesChangeScope::FollowInterfaces() const {
    for (const Watched& w : watched_) {
        if (const Designer::Module* m = Now(w)) {
            w.interface.Follow(*m);
        } else {
            // Removed: its instances in other modules now show nothing and connect to no wire.
            FollowModuleCameOrWent(w.name);
        }
    }
}

}  // namespace QN::Editor
