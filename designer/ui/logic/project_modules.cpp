#include "designer/ui/logic/project_modules.h"

#include "designer/project/orn_project.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/editor/project_history.h"

namespace QN::ui {

namespace {

// No step of a module's history reverses a module's coming or going: the saved state is out of
// reach until the next save.
void CountChange() {
    if (Editor::EditHistory* history = Editor::TheEditHistory()) history->MarkChangedOutside();
}

}  // namespace

void AddNewModule(Designer::Project& project, const std::string& name) {
    project.AddModule(name);
    // Instances left by a module of that name now show this one.
    Editor::FollowModuleCameOrWent(name);
    CountChange();
}

ModuleOpening OpenModuleIntoProject(Designer::Project& project, const std::string& file) {
    ModuleOpening opened = OpenModuleFile(project, file);
    if (opened.moduleName.empty() || project.FindModule(opened.moduleName) == nullptr)
        return opened;
    // Its file holds its nets and pins as they were at its save: the modules its instances
    // show may have changed since, or gone. Then instances of it, left open while it was gone or
    // unread, connect again as drawn.
    if (Designer::Module* module = project.FindModule(opened.moduleName)) module->SettleNets();
    Editor::FollowModuleCameOrWent(opened.moduleName);
    CountChange();
    return opened;
}

bool RemoveUnreadFromProject(Designer::Project& project, const std::string& name) {
    if (!project.RemoveUnreadModule(name)) return false;
    // Their code no longer calls it unread.
    Editor::FollowModuleCameOrWent(name);
    CountChange();
    return true;
}

PackageReplacement ReplaceProjectPackages(Designer::Project& project,
                                          const std::vector<std::string>& entries) {
    PackageReplacement replaced = ReplacePackages(project, entries);
    if (replaced.error.empty()) CountChange();
    return replaced;
}

}  // namespace QN::ui
