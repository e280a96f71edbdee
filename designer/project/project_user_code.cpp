#include "designer/project/orn_project.h"

namespace QN::Designer {

// Package modules are never generated, so they have no files to take code back from.
bool Project::ReloadUserCode(std::vector<std::string>* warnings) {
    bool changed = false;
    for (Module& m : modules)
        if (!IsPackageModule(m.name))
            changed = m.ReloadUserCode(directory, knownFiles, warnings) || changed;
    return changed;
}

}  // namespace QN::Designer
