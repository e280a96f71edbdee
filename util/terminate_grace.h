#pragma once
// The time a run ended from outside has to end in order, in one place for both sides of it: the
// runner that ends a test program (SIGTERM, then SIGKILL once it has written nothing for
// kTerminateGrace) and the kernel in that program, which on SIGTERM waits at most kStepGrace for
// the step in progress and then writes the trace and the log. A program that is still writing
// (a large trace) keeps its grace while it writes, up to kWritingGraceCap, so that the runner's
// SIGKILL comes after the trace is whole at any size the machine writes in that time.
// Header only: the kernel uses it without linking the utility library.

#include <chrono>

namespace QN::util {

// How long a child ended by a time-out or a stop has, after SIGTERM, to end in order (a model
// finishes its step and writes its trace and log) before SIGKILL ends it; while it still writes,
// counted from its last write.
inline constexpr std::chrono::milliseconds kTerminateGrace{5000};

// How long the kernel waits, after SIGTERM, for a step in progress to come to its end before it
// writes the trace without that step's close and ends the process.
inline constexpr std::chrono::milliseconds kStepGrace = kTerminateGrace / 5;

// The longest a program ended from outside may go on writing before SIGKILL ends it all the same:
// one that writes without end (its own SIGTERM handler printing in a loop) must not keep its
// runner for ever.
inline constexpr std::chrono::milliseconds kWritingGraceCap = kTerminateGrace * 60;

static_assert(kStepGrace * 2 < kTerminateGrace, "the writes need the larger part of the grace");

}  // namespace QN::util
