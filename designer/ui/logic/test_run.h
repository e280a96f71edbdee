#pragma once

#include "designer/project/orn_project.h"
#include "designer/ui/logic/build_commands.h"
#include "designer/ui/logic/output_lines.h"
#include "util/process.h"

#include <functional>
#include <string>
#include <vector>

// Runs the built programs of the test modules, each with a time-out, and writes how each run
// ended into the output area.
namespace QN::ui {

// The program of a test module for a target, relative to the compiler's output folder
// ("DebugDll/M.exe"), and in full below the project folder and the compiler tag.
std::string RelativeTestProgram(Target target, const std::string& module);
std::string FullTestProgram(const std::string& projectDirectory, const std::string& tag,
                            const std::string& relative);

// The run-time search folders of a target as paths of this system, in order; none for the
// targets without a shared library (Debug, Release).
std::vector<std::string> RuntimeFolders(const Designer::Project& project, const std::string& tag, Target target);

// The test's environment: the folders in front of LD_LIBRARY_PATH (where the loader finds shared
// objects) and PATH, unless that variable already begins with them.
util::Environment TestEnvironment(util::Environment base, const std::vector<std::string>& folders);

// The time-out text as whole seconds the way the class library reads numbers (blanks before,
// a sign, decimal or hexadecimal after "$" or "0x"); -1 for anything else.
int ParseTimeout(const std::string& text);

// Elapsed milliseconds as seconds with up to 15 significant digits: 2, 2.531.
std::string SecondsText(long long milliseconds);

// Which run targets the output dialog may offer: those whose program exists for some test module.
TargetSet AvailableTestTargets(const Designer::Project& project, const std::string& tag);

struct TestRunSetting {
    std::string directory;  // the project folder
    std::string tag;        // the compiler's output-folder tag
    bool showProcess = false;
    util::Environment base;  // the designer's environment, copied for each run
    std::function<bool()> cancelled;
    std::function<void(bool)> enableRunButton;
};

// One run: checks the program, starts it in the project folder, shows "Running: " every 500 ms
// (and its output as it comes with showProcess), ends it with its whole process group after the
// time-out or a Cancel, and writes how it ended.
void RunTestExecutable(const TestRunSetting& setting, Target target, const std::string& module,
                       const std::vector<std::string>& runtimeFolders, int timeoutSeconds, OutputLines& out);

// Every run of the command: test modules in project order, chosen targets in run order.
void RunTestModules(const Designer::Project& project, const TestRunSetting& setting, const TargetSet& targets,
                    int timeoutSeconds, OutputLines& out);

}  // namespace QN::ui
