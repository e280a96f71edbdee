#pragma once

// Runs the compiler and the archiver as child processes: an argument vector, never a shell.

#include <string>
#include <vector>

namespace QN::msbuild {

// How a child ended.
struct ChildEnd {
    bool started = false;
    int exitCode = -1;  // when it exited by itself
    int signal = 0;     // the signal that ended it; 0 when it exited by itself

    bool Succeeded() const { return started && signal == 0 && exitCode == 0; }
};

// Runs argv[0] (searched on PATH) with its arguments in the current folder and waits for it; the
// child shares this process's standard streams.
ChildEnd RunChild(const std::vector<std::string>& argv);

}  // namespace QN::msbuild
