#pragma once

// What a project file holds beyond its modules' files, read whole and checked.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "designer/model/configurations.h"

namespace QN::Designer {

// Fields that the file's version lacks are left empty, never inherited from a project read
// before.
struct ProjectRecord {
    std::vector<std::string> moduleNames;
    std::set<std::string> packages;
    std::optional<std::string> uuid;
    ConfigurationLists includeDirectories;
    ConfigurationLists linkDirectories;
    ConfigurationLists dependencies;
    ConfigurationLists defines;
};

// Throws QN::Exception naming file when it cannot be opened, is cut short or is damaged.
ProjectRecord ReadProjectFile(const std::string& file);

}  // namespace QN::Designer
