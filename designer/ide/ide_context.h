#pragma once

#include "designer/model/configurations.h"

#include <functional>
#include <string>
#include <vector>

namespace QN::Designer {

struct IdeModule {
    std::string name;
    std::string uuid;
};

// Everything the IDE file writers read, taken from the project and the settings in one place so
// that the writers are plain functions of it (and tests can build one without a project or a
// settings store).
struct IdeContext {
    std::string name;       // the project's name, as stored
    std::string directory;  // the project folder with its final separator; "" when never saved
    std::string uuid;       // lower case, no braces

    std::vector<IdeModule> libraryModules;  // own modules without the test flag, project order
    std::vector<IdeModule> testModules;     // own modules with the test flag, project order
    std::vector<std::string>
        packageNames;  // imported packages that own modules here, first-seen order
    std::vector<std::string> packageFolders;  // folder of each resolved package path, set order

    ConfigurationLists includeDirectories;
    ConfigurationLists linkDirectories;
    ConfigurationLists dependencies;
    ConfigurationLists defines;

    std::string ornInclude;  // setting "ORN_include" in effect
    std::string ornLib;      // setting "ORN_lib" in effect
    std::string computerName;
    std::string userName;

    // Makes the fresh identifiers of filters and solutions: lower case, no braces, "" on failure.
    std::function<std::string()> newUuid;
};

// The items of one entry, split by the comma-text rule.
std::vector<std::string> EntryItems(const ConfigurationLists& lists, unsigned index);

// The effective list of a configuration: the items of entry AllConfigurations, then those of
// entry index.
std::vector<std::string> EffectiveItems(const ConfigurationLists& lists, unsigned index);

}  // namespace QN::Designer
