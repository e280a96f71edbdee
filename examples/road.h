#pragma once

// The road that the designer's Build and Run Tests commands take, without the window: save the
// project, write the dllmacro and IDE files for a compiler kind, run our msbuild with the build
// command's command lines for the Debug Dll target, and run each test program with its run-time
// path and a time-out. make run and the end-to-end test both drive it.

#include "designer/project/orn_project.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QN::Examples {

// Writes the settings that building reads: the build tool's folder for every tool-chain version
// (HKEY_LOCAL_MACHINE ... MSBuild\ToolsVersions\<v>\MSBuildToolsPath), "ORN_include", and
// "ORN_lib" as "ORN_include" + "\" + the compiler's tag, as the settings page derives it. Without
// `overwrite` a value that is set (not empty) is kept.
void SeedBuildSettings(const std::string& msbuildFolder, const std::string& ornInclude, bool overwrite);

// The output-folder tag of a Visual C++ compiler kind (8 to 11).
std::string CompilerTag(int kind);

// The arguments (after the program name) of the build command's command lines for the Debug Dll
// target of a Visual C++ kind: the project's, then each test module's in project order; `clean`
// is the "Clean Build" box (Rebuild, else Build).
std::vector<std::vector<std::string>> DebugDllBuildArguments(const Designer::Project& project, int kind, bool clean);

// What a child wrote (output and error together) and how it ended: its exit code, or nothing
// when it could not start or was killed at the time-out.
struct ChildRun {
    std::optional<int> exitCode;
    bool timedOut = false;
    std::string output;
};

// Runs msbuild from the settings' build-tool folder in the project folder.
ChildRun RunMsbuild(const Designer::Project& project, const std::vector<std::string>& arguments);

// Runs the test module's program of that tag and configuration in the project folder, with the
// project's run-time path in front of LD_LIBRARY_PATH and PATH, killing it after timeoutSeconds.
ChildRun RunTestProgram(const Designer::Project& project, const std::string& module, const std::string& tag,
                        const std::string& configuration, int timeoutSeconds);

// The whole road for one kind, reported to out as the designer's output dialog would show it.
// Returns true when every build succeeded and every test program finished in time with exit 0.
bool RunRoad(Designer::Project& project, int kind, int timeoutSeconds, std::ostream& out);

// A path as written for Windows tools, as a path of this system ("\" becomes "/").
std::string HostPath(std::string path);

}  // namespace QN::Examples
