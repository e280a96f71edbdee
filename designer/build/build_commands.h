#pragma once

// The command lines with which the build command has our msbuild build the project's IDE
// projects: which project file, which platform, which configuration, clean or not.

#include "designer/project/orn_project.h"

#include <string>
#include <vector>

namespace QN::Designer {

// The targets of the output dialog, in the order in which a build issues their command lines.
enum class BuildTarget { Debug, DebugDll, Release, ReleaseDll, DebugBpl, ReleaseBpl };

// The target's output folder below the compiler tag's folder: "Debug", "DebugDll", ...
const char* ConfigurationFolder(BuildTarget target);

// The arguments after "msbuild" that build target of the project file of `name` (the project's or
// a test module's) for the tool chain `kind`; clean is the "Clean Build" box. Empty for a target
// that the kind has no project for (the Bpl targets of the Visual C++ kinds). A file name that
// starts with "-" is given as "./" + the name, so that it cannot read as a switch.
std::vector<std::string> MsbuildArguments(const std::string& name, CompilerKind kind,
                                          BuildTarget target, bool clean);

// The command line as the output shows it: msbuild, then the arguments after blanks, the first
// (the project file, without a leading "./") between double quotes.
std::string MsbuildCommandText(const std::vector<std::string>& arguments);

// Every command line of one build, in order: each target for the project's library, then the same
// for every test module in project order. Targets the kind cannot build issue nothing.
std::vector<std::vector<std::string>> BuildArgumentLines(const Project& project, CompilerKind kind,
                                                         const std::vector<BuildTarget>& targets,
                                                         bool clean);

}  // namespace QN::Designer
