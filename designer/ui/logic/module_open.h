#pragma once

#include <string>
#include <vector>

namespace QN::Designer {
class Project;
}

namespace QN::ui {

// What opening one module file into the project came to.
struct ModuleOpening {
    // The module now in the project; "" when none was added.
    std::string moduleName;
    // The text of the failure box; "" when the module was added.
    std::string error;
    // The load's and the user code's warnings, for one box.
    std::vector<std::string> warnings;
};

// Loads the module file into the project, copies its generated header and source beside the
// project (never over a file there; nothing when the module file lies in the project's folder)
// and takes its user code from them. The module is loaded first and its files copied after, so
// that a module the project already holds copies nothing; a copy that fails removes the files
// copied so far and takes the module out again.
ModuleOpening OpenModuleFile(Designer::Project& project, const std::string& file);

}  // namespace QN::ui
