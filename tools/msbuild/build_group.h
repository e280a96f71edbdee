#pragma once

// The tools that msbuild starts end when msbuild ends, however it ends (a kill -9 included).
//
// They all run in one process group of their own, led by a small watcher process that msbuild
// forks first of all. The watcher holds the read end of a pipe whose only write end is
// msbuild's (close-on-exec, so no tool keeps it open); the pipe reports its end when msbuild
// has ended. The watcher then sends SIGTERM to the group, and SIGKILL to what is still in it
// after the grace: the compilers, the linker and whatever they started (cc1plus, collect2, ld)
// never leave the group, so none of them outlives msbuild. A tool being started holds the write
// end until it has joined the group, so the end cannot come between its start and its joining.
// The group is not msbuild's own: a stop sent to msbuild's group (the designer's Cancel, Ctrl+C
// at a terminal) reaches msbuild alone, which ends its tools in order (RequestStop).

#include <sys/types.h>

namespace QN::msbuild {

// Forks the watcher and makes its group. Called first thing in main, while this process has a
// single thread. False when that failed: the tools then lead groups of their own.
bool StartBuildGroup();

// The group that the tools join; 0 when there is none. Safe in a signal handler.
pid_t BuildGroup();

}  // namespace QN::msbuild
