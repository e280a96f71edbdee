// A program that an exception nothing caught ends (std::terminate: an exception that leaves Run
// into a main without a handler, or that reaches a noexcept frame in a fiber or thread) keeps the
// run up to that point, as one ended by SIGTERM does: one line on standard error says which
// exception ended it and at what simulated time, the trace file is written and the log flushed,
// and the program then ends as it would have (a handler of its own that it set before the
// simulator started is called; otherwise abort, SIGABRT). Internal to the kernel.
#pragma once

namespace ORN::imp {

// Puts the kernel's terminate handler in front of the program's. Once, when the simulator starts.
void InstallUncaughtEnd();

}  // namespace ORN::imp
