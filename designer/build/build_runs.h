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
// Without overwrite a value that is set (not empty) is kept. Gives one text for each setting
// that could not be written (util::RegistryWriteFailureText); the others are written all the same.
[[nodiscard]] std::vector<std::string> SeedBuildSettings(const std::string& msbuildFolder,
                                                         const std::string& ornInclude,
                                                         bool overwrite);

// A child as it is to be started: its argument vector, its folder and its own environment (built
// for it from the designer's, which never changes).
struct ChildCommand {
    std::vector<std::string> arguments;
    std::string directory;
    util::Environment environment;
};

// The first folder of the ":"-separated search path that holds program as an executable regular
// file, joined with it; "" when none does. Empty entries are skipped, never taken as the current
// folder.
std::string FindProgram(const std::string& program, const std::string& searchPath);

// msbuild with the arguments in the project folder, for the tool chain `kind`: the build-tool
// folder in effect (the settings', else the one that came with the designer) in front of PATH
// (an empty one adds nothing), BDS set to the C++Builder root from the settings for the
// C++Builder kinds when it is known, and msbuild looked up on that PATH. arguments[0] is "" when there is no msbuild to run.
ChildCommand MsbuildCommand(const Project& project, CompilerKind kind,
                            const std::vector<std::string>& arguments);

// Runs MsbuildCommand for the kind of the setting "Compiler". A build has no time-out.
util::ChildRun RunMsbuild(const Project& project, const std::vector<std::string>& arguments,
                          const util::RunWatch& watch = {});

// A test module's program for a target, as the output names it ("DebugDll\M.exe", below the
// tag's folder), and as a path of this system in the project folder.
std::string TestProgramName(const std::string& module, BuildTarget target);
std::string TestProgramPath(const Project& project, const std::string& module,
                            const std::string& tag, BuildTarget target);

// The test module's program in the project folder, with the target's run-time path (the library
// folders of the Dll and Bpl targets, as paths of this system) in front of LD_LIBRARY_PATH and
// PATH.
ChildCommand TestProgramCommand(const Project& project, const std::string& module,
                                const std::string& tag, BuildTarget target);

// Runs TestProgramCommand and ends it (with all it started) once timeOut has passed: SIGTERM,
// then SIGKILL when it is still running util::kTerminateGrace later.
util::ChildRun RunTestProgram(const Project& project, const std::string& module,
                              const std::string& tag, BuildTarget target,
                              std::chrono::milliseconds timeOut, const util::RunWatch& watch = {});

// The lines that end a test run's report in the output: "<name> : \tFINISHED", followed by the
// failure line when it crashed or exited with a code other than 0; or
// the TerminationLines of a time-out or a Cancel, followed by the EndingLine; or "*** Process
// <path> failed to start ***".
std::vector<std::string> TestRunEnding(const std::string& name, const std::string& path,
                                       const util::ChildRun& run);

// The two lines said as soon as a time-out or a Cancel ends a test program: "<name> :
// \t*** TIMEOUT ***" or "*** Cancelled by user ***", then "Terminating process...".
std::vector<std::string> TerminationLines(const std::string& name, const util::ChildRun& run);

// While the ended program has its grace: what it has written since SIGTERM, or that nothing
// came yet ("The process is writing its files: 1200 MB in 30 s after SIGTERM", "Waiting for the
// process to end: 2 s after SIGTERM").
std::string EndingWritesLine(std::chrono::milliseconds sinceTerm, unsigned long long written);

// How a child that a time-out or a Cancel ended took its SIGTERM: "Process ended by SIGTERM",
// "Process exited with code N after SIGTERM", "*** Process ended by signal N after SIGTERM ***",
// or how SIGKILL came: "*** Process killed by SIGKILL: still running 5 s after SIGTERM ***"
// when it did nothing in the grace, "... still running 65 s after SIGTERM, 5 s after its last
// write ***" when it wrote and then stopped, "... still writing 300 s after SIGTERM ***" when the
// cap on writing ended it.
std::string EndingLine(const util::ChildRun& run);

// "*** Killed by signal N ***" for a child a signal ended, "*** Exit code N ***" for one that
// exited with another code than 0, else "".
std::string FailureLine(const util::ChildRun& run);

}  // namespace QN::Designer
