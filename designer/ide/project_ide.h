#pragma once

#include "designer/ide/ide_context.h"
#include "designer/project/orn_project.h"

namespace QN::Designer {

// What the IDE writers read of the project and the settings, taken at one moment: name,
// directory, identifiers, the library and test modules, the imported packages' names and
// folders, the per-configuration lists, the settings "ORN_include" and "ORN_lib" in effect (the
// kernel that came with the designer where they are not set), the computer and user names, and
// QN::util::NewUuid for fresh identifiers.
IdeContext GatherIdeContext(const Project& project);

}  // namespace QN::Designer
