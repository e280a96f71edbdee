#pragma once

// The command line of our msbuild, in the form the designer's build command writes it:
//   msbuild "N.vcxproj" /p:Platform=Win32 /v:m /m /ds /t:Build /p:Configuration=DebugDll
//   msbuild "N_dll.cbproj" /p:Platform=Win32 /v:m /t:Make /p:config=Debug
// Switches start with "/" or "-" and their names ignore case, as MSBuild's do. An argument that
// starts with "/" but is no known switch is a path, since absolute paths start so here.

#include "tools/msbuild/project_evaluator.h"

#include <string>
#include <vector>

namespace QN::msbuild {

enum class Target { Build, Rebuild, Make, Clean };
enum class Verbosity { Quiet, Minimal, Normal, Detailed };

struct CommandLine {
    std::string project;
    NameValues properties;        // /p:Name=Value[;Name=Value]
    std::vector<Target> targets;  // /t:A[;B]; Build when none is given
    Verbosity verbosity = Verbosity::Normal;
    // /m:N (also -m, /maxcpucount): compilers that run at once. 0, for /m alone or none given:
    // one per processor, as a parallel build's users expect.
    unsigned jobs = 0;
};

// Throws QN::Exception naming the argument it cannot take.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace QN::msbuild
