#include "designer/ui/logic/package_import.h"

#include "designer/project/module_interface.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/seams/guarded.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

namespace QN::ui {

namespace {

using Interfaces = std::map<std::string, Designer::ModuleInterface>;

Interfaces PackageInterfaces(const Designer::Project& project) {
    Interfaces interfaces;
    for (const Designer::Module& module : project.modules)
        if (Designer::IsPackageModule(module.name))
            interfaces.emplace(module.name, Designer::InterfaceOf(module));
    return interfaces;
}

// A package's module read anew may have other ports than before: the own modules holding
// instances of it follow, as they follow an own module's change. An instance of a module no
// longer imported keeps its pins until the module is back.
void FollowPackageModules(Designer::Project& project, const Interfaces& before) {
    std::vector<std::string> followed;
    for (const auto& [name, now] : PackageInterfaces(project)) {
        const auto was = before.find(name);
        if (was != before.end() && was->second == now) continue;
        const Designer::ModuleInterface* had = was != before.end() ? &was->second : nullptr;
        for (std::string& module : Designer::FollowInterface(project, name, had))
            if (std::find(followed.begin(), followed.end(), module) == followed.end())
                followed.push_back(std::move(module));
    }
    Editor::ReportFollowedModules(followed);
}

}  // namespace

PackageReplacement ReplacePackages(Designer::Project& project,
                                   const std::vector<std::string>& entries) {
    const std::set<std::string> oldPackages = project.packages;
    const Interfaces oldInterfaces = PackageInterfaces(project);
    std::vector<Designer::Module> oldModules;
    for (const Designer::Module& module : project.modules)
        if (Designer::IsPackageModule(module.name)) oldModules.push_back(module);

    PackageReplacement result;
    project.RemovePackageModules();
    std::string failed;
    try {
        for (const std::string& entry : entries) {
            if (project.packages.count(entry)) continue;
            failed = entry;
            project.AddPackage(entry, &result.warnings);
            result.packages.push_back(entry);
        }
    } catch (...) {
        const std::string reason = ExceptionText(std::current_exception());
        project.RemovePackageModules();
        for (Designer::Module& module : oldModules) project.modules.push_back(std::move(module));
        project.packages = oldPackages;
        result.packages.assign(oldPackages.begin(), oldPackages.end());
        result.warnings.clear();
        result.error = "Cannot import the package " + failed + ":\n" + reason +
                       "\n\nThe packages imported before are kept.";
    }
    FollowPackageModules(project, oldInterfaces);
    return result;
}

}  // namespace QN::ui
