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

// Loads the module file into the project and takes its user code from the header and source
// beside it, of the file's own name (lib/K5copy.ornmod: lib/K5copy.h and .cpp), never from the
// files of the module's name in the project's folder, and copies nothing there.
ModuleOpening OpenModuleFile(Designer::Project& project, const std::string& file);

}  // namespace QN::ui
