#pragma once

// The commit point of changes made outside the module editors (the property page, the project
// tree): one edit there may change any of the project's modules, rename one, or remove one.

#include <map>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/module_image.h"

namespace QN::Editor {

class ProjectCommit {
public:
    // Records the images of the project's own modules (those of imported packages are never
    // edited); the history outlives the commit.
    ProjectCommit(EditHistory& history, const std::vector<Designer::Module>& modules);

    // After the change: a module renamed takes its history along (the history follows the
    // rename in every image, so that no undo brings the old name back); a module gone loses
    // its history; every other module whose image now differs gets a step named change. Once:
    // later calls store nothing.
    void Push(const std::vector<Designer::Module>& modules, const std::string& change);

private:
    EditHistory& history_;
    std::map<std::string, ModuleImage> before_;
    std::vector<std::string> names_;  // the modules' names in the project's order
    bool pushed_ = false;
};

}  // namespace QN::Editor
