#include "designer/ui/editor/project_commit.h"

#include <algorithm>

#include "designer/project/orn_project.h"

namespace QN::Editor {

namespace {

bool IsPackageModule(const std::string& name) { return name.find("::") != std::string::npos; }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> Names(const std::vector<std::pair<std::size_t, std::string>>& watched) {
    std::vector<std::string> names;
    for (const auto& entry : watched) names.push_back(entry.second);
    return names;
}

}  // namespace

bool ModulesReach::Reaches(const std::string& module) const {
    return all_ || Contains(modules_, module);
}

ProjectCommit::ProjectCommit(EditHistory& history, const std::vector<Designer::Module>& modules,
                             const ModulesReach& reach)
    : history_(history), count_(modules.size()) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const Designer::Module& m = modules[i];
        if (IsPackageModule(m.name) || !reach.Reaches(m.name)) continue;
        watched_.emplace_back(i, m.name);
        before_.emplace(m.name, CaptureModule(m));
    }
}

// A rename keeps the module in its place in the project's list: the one name gone and the one
// come at the same position. Only a name that changed is looked for in the whole list, so that
// an edit that renames nothing costs what its modules cost, however large the project.
void ProjectCommit::Push(const std::vector<Designer::Module>& modules, const std::string& change) {
    if (pushed_) return;
    pushed_ = true;
    const auto present = [&](const std::string& name, std::size_t at) {
        if (at < modules.size() && modules[at].name == name) return true;
        return std::any_of(modules.begin(), modules.end(),
                           [&](const Designer::Module& m) { return m.name == name; });
    };
    for (const auto& [at, was] : watched_) {
        if (at < modules.size() && modules[at].name == was) continue;
        const bool renamed =
            modules.size() == count_ && !IsPackageModule(modules[at].name) &&
            !present(was, modules.size()) &&
            std::count_if(modules.begin(), modules.end(),
                          [&](const auto& m) { return m.name == modules[at].name; }) == 1 &&
            !Contains(Names(watched_), modules[at].name);
        if (!renamed) {
            if (!present(was, at)) history_.RemoveModule(was);
            continue;
        }
        const std::string& now = modules[at].name;
        history_.RenameModule(was, now);
        // The images recorded here follow too, so that the rename alone makes no step.
        std::map<std::string, ModuleImage> followed;
        for (auto& [name, image] : before_) {
            Designer::Module m = ModuleFromImage(image);
            Designer::FollowModuleRename(m, was, now);
            followed.emplace(name == was ? now : name, CaptureModule(m));
        }
        before_ = std::move(followed);
    }
    // The imaged modules as they are now, found in their places where they kept them.
    for (auto& [name, image] : before_) {
        const auto kept = std::find_if(watched_.begin(), watched_.end(), [&](const auto& entry) {
            return entry.first < modules.size() && modules[entry.first].name == name;
        });
        const Designer::Module* m = nullptr;
        if (kept != watched_.end()) {
            m = &modules[kept->first];
        } else {
            const auto found =
                std::find_if(modules.begin(), modules.end(),
                             [&](const Designer::Module& x) { return x.name == name; });
            if (found != modules.end()) m = &*found;
        }
        if (m == nullptr) continue;
        if (const ModuleImage after = CaptureModule(*m); after != image)
            history_.Commit(name, change, std::move(image), after);
    }
}

}  // namespace QN::Editor
