#pragma once

// Runs the compiler and the archiver as child processes: an argument vector, never a shell.

#include <string>
#include <vector>

namespace QN::msbuild {

// Runs argv[0] (searched on PATH) with its arguments in the current folder and waits for it; the
// child shares this process's standard streams. Returns its exit code, -1 when it could not be
// started.
int RunChild(const std::vector<std::string>& argv);

}  // namespace QN::msbuild
