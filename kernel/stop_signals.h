// SIGTERM and SIGINT end a run in order: the step in progress finishes, the trace file is written,
// the simulator closes, the log is flushed, and the process then ends by that same signal, so that a
// test runner's time-out or a Ctrl+C keeps what the model wrote. Internal to the kernel.
//
// Only where the program left the signal's default action in place when the simulator started:
// a model's own handler wins, and is never replaced.
//
// The handler itself does only what a signal handler may: it records the signal, raises the flag
// that the stepping thread tests after every step, and writes one byte to a pipe. Everything else
// runs on ordinary threads:
//  - The stepping thread, at the end of its step (see SimulatorImp::AfterStep), writes, closes and
//    ends the process.
//  - A watcher thread, woken by the pipe, covers the cases where no step comes to an end: nobody
//    steps (the model is in its own code before, between or after its runs), in which case it
//    makes the writes and the close itself at once; or the step does not return within a grace
//    period (a model stuck inside a handler), in which case it writes the trace file and flushes
//    the log file (each has a lock of its own) and ends the process without the close, which must
//    never run beside a step.
// A wake with no signal pending is ignored. A child forked without exec gets the default actions
// back and no pipe: the watcher does not survive the fork, and the pipe is the parent's.
// A second signal while the first is being acted on ends the process at once by its default
// action.
#pragma once

#include <atomic>
#include <chrono>

namespace ORN::imp {

// What the watcher calls when a signal has come: it returns only if another thread has taken the
// end over. Set once, by InstallStopSignals.
using StopSignalWatch = void (*)(int signal);

// Installs the handlers for SIGTERM and SIGINT where their disposition is the default, and starts
// the watcher, which calls `watch`. `afterStep` is the flag the stepping thread tests after each
// step. Called once, when the simulator starts.
void InstallStopSignals(std::atomic<bool>* afterStep, StopSignalWatch watch);

// The signal that asks the run to end, or 0.
int PendingStopSignal();

// The one thread that ends the process, for a signal or for an exception that nothing caught
// (uncaught_end.h): true for the first caller only. Others must not go back into the model's
// code; they wait for the end (ParkUntilTheEnd), unless the end claimed is their own
// (EndClaimedHere): an end that failed on its way out must not wait for itself.
bool ClaimTheEnd();
bool EndClaimedHere();
[[noreturn]] void ParkUntilTheEnd();

// Ends the process by `signal` with its default action; on the thread that claimed the end, after
// the writes.
[[noreturn]] void EndBySignal(int signal);

// How long the watcher waits for a step in progress to come to its end before it ends the
// process without the step: a part of the grace that a runner gives a run it ends, so that the
// writes still come before the runner's SIGKILL (see util/terminate_grace.h).
std::chrono::milliseconds StopSignalGrace();

}  // namespace ORN::imp
