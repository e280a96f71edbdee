#include "designer/ui/logic/package_import.h"

#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"

#include <exception>
#include <set>

namespace QN::ui {

PackageReplacement ReplacePackages(Designer::Project& project,
                                   const std::vector<std::string>& entries) {
    const std::set<std::string> oldPackages = project.packages;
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
    return result;
}

}  // namespace QN::ui
