#pragma once
// The time a run ended from outside has to end in order, in one place for both sides of it: the
// runner that ends a test program (SIGTERM, then SIGKILL kTerminateGrace later) and the kernel in
// that program, which on SIGTERM waits at most kStepGrace for the step in progress and then
// writes the trace and the log. The rest of kTerminateGrace is the writes' budget: a trace of
// tens of megabytes (written in blocks, then flushed to the disk) fits with room to spare, also
// in the sanitizer builds, so that the runner's SIGKILL comes after the trace is whole.
// Header only: the kernel uses it without linking the utility library.

#include <chrono>

namespace QN::util {

// How long a child ended by a time-out or a stop has, after SIGTERM, to end in order (a model
// finishes its step and writes its trace and log) before SIGKILL ends it.
inline constexpr std::chrono::milliseconds kTerminateGrace{5000};

// How long the kernel waits, after SIGTERM, for a step in progress to come to its end before it
// writes the trace without that step's close and ends the process.
inline constexpr std::chrono::milliseconds kStepGrace = kTerminateGrace / 5;

static_assert(kStepGrace * 2 < kTerminateGrace, "the writes need the larger part of the grace");

}  // namespace QN::util
