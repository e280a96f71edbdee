#pragma once

// Runs the compiler and the archiver as child processes: an argument vector, never a shell.

#include <string>
#include <vector>

namespace QN::msbuild {

// Runs argv[0] (searched on PATH) with its arguments in the current folder and waits for it. The
// child reads nothing (standard input is /dev/null) and writes both its output streams to this
// process's standard output. Returns the exit code, or -1 when the program could not be started
// or was ended by a signal.
int RunChild(const std::vector<std::string>& argv);

}  // namespace QN::msbuild
