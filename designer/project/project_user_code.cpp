#include "designer/project/orn_project.h"

namespace QN::Designer {

// Package modules are never generated, so they have no files to take code back from.
bool Project::ReloadUserCode() {
    bool changed = false;
    for (Module& m : modules)
        if (!IsPackageModule(m.name)) changed = m.ReloadUserCode() || changed;
    return changed;
}

}  // namespace QN::Designer
