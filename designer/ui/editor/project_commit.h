#pragma once

// The commit point of changes made outside the module editors (the property page, the project
// tree): one edit there may change any of the project's modules, rename one, or remove one.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/module_image.h"

namespace QN::Editor {

// The modules a change may alter: an edit of one element reaches only its module (a module
// rename ripples into the others, but the history follows a rename without a step); an edit of
// the project may reach them all. Imaging only those keeps an edit's cost that of its module,
// however large the project.
class ModulesReach {
public:
    static ModulesReach All() { return ModulesReach(true, {}); }
    static ModulesReach Of(std::vector<std::string> modules) {
        return ModulesReach(false, std::move(modules));
    }
    bool Reaches(const std::string& module) const;

private:
    ModulesReach(bool all, std::vector<std::string> modules)
        : all_(all), modules_(std::move(modules)) {}
    bool all_;
    std::vector<std::string> modules_;
};

class ProjectCommit {
public:
    // Records the images of the project's own modules that reach names (those of imported
    // packages are never edited); the history outlives the commit.
    ProjectCommit(EditHistory& history, const std::vector<Designer::Module>& modules,
                  const ModulesReach& reach = ModulesReach::All());

    // After the change: a module renamed takes its history along (the history follows the
    // rename in every image, so that no undo brings the old name back); a module gone loses
    // its history; every imaged module whose image now differs gets a step named change. Once:
    // later calls store nothing.
    void Push(const std::vector<Designer::Module>& modules, const std::string& change);

private:
    EditHistory& history_;
    std::map<std::string, ModuleImage> before_;
    // The reached modules' places in the project's list and their names there: a rename keeps
    // a module in its place. Only these can be renamed or removed by the change.
    std::vector<std::pair<std::size_t, std::string>> watched_;
    std::size_t count_ = 0;  // the project's modules, packages' included
    bool pushed_ = false;
};

}  // namespace QN::Editor
