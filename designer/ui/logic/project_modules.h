#pragma once

// The project manager's commands that bring a module into the project or take one out of it,
// without the window. Each changes the project as its command does and, when it changed it,
// counts that in the edit history as a change that no step reverses, so that the window's mark
// shows it; the window then shows the new module's page, node and palette button.

#include <string>
#include <vector>

#include "designer/ui/logic/module_open.h"
#include "designer/ui/logic/package_import.h"

namespace QN::Designer {
class Project;
}

namespace QN::ui {

// Add New Module: an empty module of that name.
void AddNewModule(Designer::Project& project, const std::string& name);

// Open Module: the module of the file (OpenModuleFile).
ModuleOpening OpenModuleIntoProject(Designer::Project& project, const std::string& file);

// Remove from Project: the project no longer lists the module it could not read; false, with
// nothing changed, when it lists none of that name.
bool RemoveUnreadFromProject(Designer::Project& project, const std::string& name);

// Manage Packages: the packages of the entries replace the project's (ReplacePackages).
PackageReplacement ReplaceProjectPackages(Designer::Project& project,
                                          const std::vector<std::string>& entries);

}  // namespace QN::ui
