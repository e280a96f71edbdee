#pragma once

// Runs the compiler and the archiver as child processes: an argument vector, never a shell.

#include <string>
#include <vector>

namespace QN::msbuild {

// How a child ended.
struct ChildEnd {
    bool started = false;
    int startError = 0;    // why it could not be started (an errno value)
    int exitCode = -1;     // when it exited by itself
    int signal = 0;        // the signal that ended it; 0 when it exited by itself
    bool stopped = false;  // a stop (RequestStop) ended it, or kept it from starting
    std::string output;    // what it wrote, output and error together, in order

    bool Succeeded() const { return started && !stopped && signal == 0 && exitCode == 0; }
};

// Runs argv[0] (searched on PATH) with its arguments in the current folder and waits for it,
// keeping what it writes, so that children run at once do not mix their messages. The child
// joins the build's group (build_group.h) when there is one, else it leads a group of its own.
// Safe to call from several threads at once.
ChildEnd RunChild(const std::vector<std::string>& argv);

// Ends the children that RunChild runs (SIGTERM to the build's group, or to each child's own, and
// SIGKILL to a child still running after a grace) and keeps it from starting more. Safe to call
// from a signal handler: the children are in groups not this process's, so a stop sent to this
// process's group reaches them only this way.
void RequestStop();
bool StopRequested();

}  // namespace QN::msbuild
