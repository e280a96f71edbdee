#include "designer/ui/editor/project_commit.h"

#include <algorithm>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

bool IsPackageModule(const std::string& name) { return name.find("::") != std::string::npos; }

// The project's own module names in order.
std::vector<std::string> OwnNames(const std::vector<Designer::Module>& modules) {
    std::vector<std::string> names;
    for (const Designer::Module& m : modules)
        if (!IsPackageModule(m.name)) names.push_back(m.name);
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool ModulesReach::Reaches(const std::string& module) const {
    return all_ || Contains(modules_, module);
}

ProjectCommit::ProjectCommit(EditHistory& history, const std::vector<Designer::Module>& modules,
                             const ModulesReach& reach)
    : history_(history), names_(OwnNames(modules)) {
    for (const Designer::Module& m : modules)
        if (!IsPackageModule(m.name) && reach.Reaches(m.name))
            before_.emplace(m.name, CaptureModule(m));
}

void ProjectCommit::RecordRenaming(const std::string& module, CodeRenaming renaming) {
    renamings_[module] = std::move(renaming);
}

// A rename keeps the module in its place in the project's list: the one name gone and the one
// come at the same position.
void ProjectCommit::Push(const std::vector<Designer::Module>& modules, const std::string& change) {
    if (pushed_) return;
    pushed_ = true;
    const std::vector<std::string> now = OwnNames(modules);
    std::vector<std::string> renamedFrom;
    if (now.size() == names_.size()) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            const std::string& was = names_[i];
            if (was == now[i] || Contains(now, was) || Contains(names_, now[i])) continue;
            history_.RenameModule(was, now[i]);
            renamedFrom.push_back(was);
            // The images recorded here follow too, so that the rename alone makes no step.
            std::map<std::string, ModuleImage> renamed;
            for (auto& [name, image] : before_) {
                Designer::Module m = ModuleFromImage(image);
                Designer::FollowModuleRename(m, was, now[i]);
                renamed.emplace(name == was ? now[i] : name, CaptureModule(m));
            }
            before_ = std::move(renamed);
        }
    }
    for (const std::string& name : names_)
        if (!Contains(now, name) && !Contains(renamedFrom, name)) history_.RemoveModule(name);
    for (const Designer::Module& m : modules) {
        const auto found = before_.find(m.name);
        if (found == before_.end()) continue;
        if (const ModuleImage after = CaptureModule(m); after != found->second) {
            const auto renaming = renamings_.find(m.name);
            history_.Commit(
                m.name, change, std::move(found->second), after,
                renaming == renamings_.end() ? std::nullopt : std::optional(renaming->second));
        }
    }
}

}  // namespace QN::Editor
