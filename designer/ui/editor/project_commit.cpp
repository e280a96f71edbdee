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

ProjectCommit::ProjectCommit(EditHistory& history, const std::vector<Designer::Module>& modules)
    : history_(history), names_(OwnNames(modules)) {
    for (const Designer::Module& m : modules)
        if (!IsPackageModule(m.name)) before_.emplace(m.name, CaptureModule(m));
}

// A rename keeps the module in its place in the project's list: the one name gone and the one
// come at the same position.
void ProjectCommit::Push(const std::vector<Designer::Module>& modules, const std::string& change) {
    if (pushed_) return;
    pushed_ = true;
    const std::vector<std::string> now = OwnNames(modules);
    if (now.size() == names_.size()) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            const std::string& was = names_[i];
            if (was == now[i] || Contains(now, was) || Contains(names_, now[i])) continue;
            history_.RenameModule(was, now[i]);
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
    for (auto& [name, image] : before_)
        if (!Contains(now, name)) history_.RemoveModule(name);
    for (const Designer::Module& m : modules) {
        const auto found = before_.find(m.name);
        if (found == before_.end()) continue;
        if (const ModuleImage after = CaptureModule(m); after != found->second)
            history_.Commit(m.name, change, std::move(found->second), after);
    }
}

}  // namespace QN::Editor
