#pragma once

#include "designer/build/build_commands.h"
#include "designer/project/orn_project.h"
#include "designer/ui/logic/output_lines.h"

#include <functional>
#include <set>
#include <string>

// Runs the built programs of the test modules, each with a time-out, and writes how each run
// ended into the output area.
namespace QN::ui {

using Designer::BuildTarget;

// The order in which the test runner goes through the chosen targets for each module.
inline constexpr BuildTarget kRunOrder[] = {BuildTarget::Debug,      BuildTarget::DebugDll,
                                            BuildTarget::DebugBpl,   BuildTarget::Release,
                                            BuildTarget::ReleaseDll, BuildTarget::ReleaseBpl};

// The time-out text as whole seconds the way the class library reads numbers (blanks before,
// a sign, decimal or hexadecimal after "$", "x" or "0x"); -1 for anything else.
int ParseTimeout(const std::string& text);

// Elapsed milliseconds as seconds with up to 15 significant digits: 2, 2.531.
std::string SecondsText(long long milliseconds);

// The targets the output dialog may offer: Debug Dll and Debug Bpl, each when its program exists
// for some test module.
std::set<BuildTarget> AvailableTestTargets(const Designer::Project& project,
                                           const std::string& tag);

struct TestRunSetting {
    std::string tag;  // the compiler's output-folder tag
    bool showProcess = false;
    std::function<bool()> cancelled;
    std::function<void(bool)> enableRunButton;
};

// One run: checks the program, starts it in the project folder, shows "Running: " every 500 ms
// (and its output as it comes with showProcess), ends it with its whole process group after the
// time-out or a Cancel, and writes how it ended.
void RunTestExecutable(const Designer::Project& project, const TestRunSetting& setting,
                       BuildTarget target, const std::string& module, int timeoutSeconds,
                       OutputLines& out);

// Every run of the command: test modules in project order, chosen targets in run order.
void RunTestModules(const Designer::Project& project, const TestRunSetting& setting,
                    const std::set<BuildTarget>& targets, int timeoutSeconds, OutputLines& out);

}  // namespace QN::ui
