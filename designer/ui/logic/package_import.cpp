/*
 * Replaces a project's packages in one step that either stands whole or is undone. ReplacePackages
 * copies the package set, the package modules and their interfaces, removes the package modules,
 * and imports each entry. On any exception it puts the copies back. Either way,
 * FollowPackageModules then compares the interfaces from before with the current ones. It lets the
 * own modules holding instances follow each package module that changed, came or went, and reports
 * each followed module once.
 */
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

// The map is keyed by module name, so FollowPackageModules can pair a package module's interface
// before and after by name.
Interfaces PackageInterfaces(const Designer::Project& project) {
    Interfaces interfaces;
    for (const Designer::Module& module : project.modules)
        if (Designer::IsPackageModule(module.name))
            interfaces.emplace(module.name, Designer::InterfaceOf(module));
    return interfaces;
}

// A package's module read anew may have other ports than before, or be gone: the own modules
// holding instances of it follow, as they follow an own module's change or removal (an instance
// of a module no longer imported connects to no wire; its pins come back with the module).
void FollowPackageModules(Designer::Project& project, const Interfaces& before) {
    // This keeps the order in which modules were first followed and drops repeats, since one own
    // module may hold instances of several changed package modules.
    std::vector<std::string> followed;
    const auto follow = [&](const std::string& name, const Designer::ModuleInterface* had) {
        for (std::string& module : Designer::FollowInterface(project, name, had))
            if (std::find(followed.begin(), followed.end(), module) == followed.end())
                followed.push_back(std::move(module));
    };
    const Interfaces now = PackageInterfaces(project);
    // An unchanged interface is skipped; a module that is new since before is followed with
    // nullptr as its earlier interface.
    for (const auto& [name, interface] : now) {
        const auto was = before.find(name);
        if (was != before.end() && was->second == interface) continue;
        follow(name, was != before.end() ? &was->second : nullptr);
    }
    // A module present before but gone now is followed with its old interface, as a removal.
    for (const auto& [name, interface] : before)
        if (now.count(name) == 0) follow(name, &interface);
    Editor::ReportFollowedModules(followed);
}

}  // namespace

PackageReplacement ReplacePackages(Designer::Project& project,
                                   const std::vector<std::string>& entries) {
    // These copies are taken before anything changes; they are what a failure restores.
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
            // An entry that project.packages already holds is skipped, which is how a path given
            // twice is imported once.
            if (project.packages.count(entry)) continue;
            // This is set before the import, so on an exception it names the entry that failed.
            failed = entry;
            project.AddPackage(entry, &result.warnings);
            result.packages.push_back(entry);
        }
    } catch (...) {
        // On failure, the partly imported modules go, and the old package modules and package set
        // return. The palette's list and the warnings then reflect only the old state.
        const std::string reason = ExceptionText(std::current_exception());
        project.RemovePackageModules();
        for (Designer::Module& module : oldModules) project.modules.push_back(std::move(module));
        project.packages = oldPackages;
        result.packages.assign(oldPackages.begin(), oldPackages.end());
        result.warnings.clear();
        result.error = "Cannot import the package " + failed + ":\n" + reason +
                       "\n\nThe packages imported before are kept.";
    }
    // This runs on both paths and compares against the interfaces taken before the call.
    FollowPackageModules(project, oldInterfaces);
    return result;
}

}  // namespace QN::ui
