#pragma once

#include <array>
#include <string>

// The build configurations every generated project has, and the lists the project keeps per
// configuration (include and link folders, dependencies, defines): one table that the project,
// its file and the IDE writers share.
namespace QN::Designer {

// Indexes of the per-configuration lists, in the order the project file stores them; a
// configuration's effective list is entry AllConfigurations followed by its own entry.
namespace ConfigurationIndex {
enum Value : unsigned {
    AllConfigurations = 0,
    Debug = 1,
    DebugDll = 2,
    Release = 3,
    ReleaseDll = 4,
};
}  // namespace ConfigurationIndex
inline constexpr unsigned ConfigurationCount = 5;

// One comma text per index.
using ConfigurationLists = std::array<std::string, ConfigurationCount>;

struct BuildConfiguration {
    const char* name;
    ConfigurationIndex::Value index;  // of its own list entry
    bool debug;
    bool dll;
};

// In the order most blocks of the IDE files list them.
inline constexpr std::array<BuildConfiguration, 4> kBuildConfigurations{{
    {"Debug", ConfigurationIndex::Debug, true, false},
    {"DebugDll", ConfigurationIndex::DebugDll, true, true},
    {"Release", ConfigurationIndex::Release, false, false},
    {"ReleaseDll", ConfigurationIndex::ReleaseDll, false, true},
}};

}  // namespace QN::Designer
