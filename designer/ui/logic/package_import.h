#pragma once

#include <string>
#include <vector>

namespace QN::Designer {
class Project;
}

namespace QN::ui {

// What replacing the project's packages came to.
struct PackageReplacement {
    // The packages the palette shows afterwards: those imported, in the order given, or, after a
    // failure, the packages the project held before.
    std::vector<std::string> packages;
    // The text of the failure box; "" when every package was imported.
    std::string error;
    std::vector<std::string> warnings;
};

// Replaces the project's packages and their modules with those of the entries (a path given
// twice is imported once). The old set is kept until the new one stands: a package that fails
// part-way puts the packages and package modules held before back, so that it costs nothing.
PackageReplacement ReplacePackages(Designer::Project& project,
                                   const std::vector<std::string>& entries);

}  // namespace QN::ui
