#pragma once

// Running what a build made: our msbuild on the project's files, and each test module's program
// with its run-time path and a time-out. The designer's Build and Run Tests commands, the example
// and the end-to-end test all run children through these.

#include "designer/build/build_commands.h"
#include "designer/project/orn_project.h"
#include "util/process.h"

#include <chrono>
#include <string>
#include <vector>

namespace QN::Designer {

// Writes the settings that building reads: the build tool's folder for every tool-chain version
// (HKEY_LOCAL_MACHINE ... MSBuild\ToolsVersions\<v>\MSBuildToolsPath), "ORN_include", and
// "ORN_lib" as "ORN_include" + "\" + the chosen compiler's tag, as the settings page derives it.
// Without overwrite a value that is set (not empty) is kept.
void SeedBuildSettings(const std::string& msbuildFolder, const std::string& ornInclude, bool overwrite);

// Runs msbuild from the settings' build-tool folder with the arguments, in the project folder,
// with that folder in front of PATH. A build has no time-out.
util::ChildRun RunMsbuild(const Project& project, const std::vector<std::string>& arguments,
                          const util::RunWatch& watch = {});

// A test module's program for a target, as the output names it ("DebugDll\M.exe", below the
// tag's folder), and as a path of this system in the project folder.
std::string TestProgramName(const std::string& module, BuildTarget target);
std::string TestProgramPath(const Project& project, const std::string& module, const std::string& tag,
                            BuildTarget target);

// Runs the test module's program in the project folder, with the target's run-time path (the
// library folders of the Dll and Bpl targets) in front of LD_LIBRARY_PATH and PATH, and kills it
// once timeOut has passed.
util::ChildRun RunTestProgram(const Project& project, const std::string& module, const std::string& tag,
                              BuildTarget target, std::chrono::milliseconds timeOut,
                              const util::RunWatch& watch = {});

// The lines that end a test run's report in the output: "<name> : \tFINISHED"; or the time-out's
// "<name> : \t*** TIMEOUT ***" and "Terminating process..."; or "*** Process <path> failed to
// start ***". The exit code is not judged: a test program reports through its log and trace.
std::vector<std::string> TestRunEnding(const std::string& name, const std::string& path,
                                       const util::ChildRun& run);

}  // namespace QN::Designer
