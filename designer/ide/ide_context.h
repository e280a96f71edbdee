#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace QN::Designer {

// Per-configuration list entries as the project holds them: index 0 AllConfigurations, then
// Debug, DebugDll, Release, ReleaseDll; each entry is one comma text.
using ConfigurationLists = std::array<std::string, 5>;

// The configurations of every IDE project, in the order most blocks list them, with the index of
// their own list entry.
struct IdeConfiguration {
    const char* name;
    unsigned index;
};
inline constexpr std::array<IdeConfiguration, 4> kIdeConfigurations{
    {{"Debug", 1}, {"DebugDll", 2}, {"Release", 3}, {"ReleaseDll", 4}}};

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
    std::vector<std::string> packageNames;  // imported packages that own modules here, first-seen order
    std::vector<std::string> packageFolders;  // folder of each resolved package path, set order

    ConfigurationLists includeDirectories;
    ConfigurationLists linkDirectories;
    ConfigurationLists dependencies;
    ConfigurationLists defines;

    std::string ornInclude;  // setting "ORN_include"
    std::string ornLib;      // setting "ORN_lib"
    std::string computerName;
    std::string userName;

    // Makes the fresh identifiers of filters and solutions: lower case, no braces, "" on failure.
    std::function<std::string()> newUuid;
};

// The items of one entry, split by the comma-text rule.
std::vector<std::string> EntryItems(const ConfigurationLists& lists, unsigned index);

// The effective list of a configuration: the items of entry 0, then those of entry index.
std::vector<std::string> EffectiveItems(const ConfigurationLists& lists, unsigned index);

}  // namespace QN::Designer
