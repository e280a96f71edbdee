#include "designer/ui/editor/interface_follow.h"

#include <utility>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

FollowedModulesReport followedReport;

}  // namespace

void SetFollowedModulesReport(FollowedModulesReport report) { followedReport = std::move(report); }

void ReportFollowedModules(const std::vector<std::string>& modules) {
    if (followedReport && !modules.empty()) followedReport(modules);
}

void FollowModuleCameOrWent(const std::string& name) {
    ReportFollowedModules(Designer::FollowInterface(Designer::GetProject(), name));
}

bool InterfaceWatch::Follow(const Designer::Module& module) const {
    if (Designer::InterfaceOf(module) == before_) return false;
    // A module renamed took its instances along already (Project::RenameModule); under either
    // name they now show the module as it is.
    ReportFollowedModules(Designer::FollowInterface(Designer::GetProject(), module.name, &before_));
    return true;
}

}  // namespace QN::Editor
