#pragma once

#include "designer/ui/logic/output_lines.h"
#include "util/process.h"

#include <functional>
#include <string>
#include <vector>

// Runs the build command's command lines with our msbuild and writes each, with its output, into
// the output area.
namespace QN::ui {

struct BuildSetting {
    std::string directory;      // the project folder, where the project files are
    int kind = 8;               // compiler kind of this build
    std::string msbuildFolder;  // the settings' build-tool folder, as a path of this system
    std::string bdsRoot;        // C++Builder's root folder from the settings
    util::Environment base;     // the designer's environment, copied for each child
    std::function<bool()> cancelled;
};

// The settings of a build for the project folder and kind: GetMSBuildPath, the C++Builder root
// (kinds from 20), the designer's environment.
BuildSetting BuildSettingFor(const std::string& directory, int kind, std::function<bool()> cancelled);

// msbuild's environment: the build-tool folder in front of PATH (an empty folder adds nothing),
// BDS for C++Builder kinds when its root is known; the rest as the designer's.
util::Environment BuildEnvironment(const BuildSetting& setting);

// The first folder of the ":"-separated search path that holds program as an executable file,
// joined with it; "" when none does. Empty entries are skipped, never taken as the current folder.
std::string FindProgram(const std::string& program, const std::string& searchPath);

// Writes 82 "-", the command line and then either "*** Cancelled by user ***" or an empty line
// and what msbuild wrote; then a line when msbuild could not start, failed or was cancelled.
// Cancel during the run ends msbuild's whole process group.
void RunBuildCommand(const BuildSetting& setting, const std::vector<std::string>& arguments, OutputLines& out);

// The line under a child's output that says how it ended badly; "" for an exit code of 0.
std::string EndingLine(int exitCode, const std::optional<int>& signal);

}  // namespace QN::ui
