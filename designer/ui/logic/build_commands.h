#pragma once

#include "designer/project/orn_project.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The build command's msbuild command lines, as argument vectors: the project's library project
// first, then each test module's, one line per chosen target.
namespace QN::ui {

// The six targets of the output dialog, each one configuration folder.
enum class Target { Debug, DebugDll, DebugBpl, Release, ReleaseDll, ReleaseBpl };
inline constexpr std::size_t kTargetCount = 6;
using TargetSet = std::array<bool, kTargetCount>;  // indexed by Target

inline bool Has(const TargetSet& targets, Target target) { return targets[static_cast<std::size_t>(target)]; }

// "Debug", "DebugDll", "DebugBpl", "Release", "ReleaseDll", "ReleaseBpl".
const char* ConfigurationFolder(Target target);

// The order in which the build issues its command lines, and in which the test runner runs.
inline constexpr Target kBuildOrder[] = {Target::Debug,      Target::DebugDll, Target::Release,
                                         Target::ReleaseDll, Target::DebugBpl, Target::ReleaseBpl};
inline constexpr Target kRunOrder[] = {Target::Debug,   Target::DebugDll,   Target::DebugBpl,
                                       Target::Release, Target::ReleaseDll, Target::ReleaseBpl};

// msbuild's arguments (after the program) for one project or test module name, compiler kind and
// target; nothing when the kind builds nothing for that target (the package targets of Visual
// C++). clean is the "Clean Build" box.
std::optional<std::vector<std::string>> MsbuildArguments(int kind, const std::string& name, Target target,
                                                         bool clean);

// The command line as the output area shows it: msbuild, the project file in double quotes, then
// the switches.
std::string MsbuildCommandText(const std::vector<std::string>& arguments);

// Every command line of one build: for the project's name, then for each test module in project
// order, one per chosen target in build order.
std::vector<std::vector<std::string>> BuildCommandArguments(const Designer::Project& project, int kind,
                                                            const TargetSet& targets, bool clean);

}  // namespace QN::ui
