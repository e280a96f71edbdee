#pragma once
// The thread that is draining one of the simulator's queues right now. While it drains, that
// thread is the only one that touches the queues' unlocked parts, so what it schedules goes in
// without a lock; every other thread (kernel threads, workers) takes the queue's lock.

#include "kernel/delta_queue.h"
#include "kernel/orn_signal.h"

namespace ORN::imp {

// The mark is the simulator's delta queue (tDrainingDeltaQueue), so that a zero-delay schedule
// made while draining tests and finds the queue in one load. A queue drained while no simulator
// exists (a test's own queue) leaves the thread unmarked: what it schedules meanwhile takes the
// lock, as from any other thread.
inline bool IsDrainingThread() { return tDrainingDeltaQueue != nullptr; }

// Marks the calling thread as the draining one for its scope (also across an exception).
class DrainGuard {
public:
    DrainGuard() : previous_(tDrainingDeltaQueue) { tDrainingDeltaQueue = gDeltaQueue; }
    ~DrainGuard() { tDrainingDeltaQueue = previous_; }
    DrainGuard(const DrainGuard&) = delete;
    DrainGuard& operator=(const DrainGuard&) = delete;

private:
    ZeroScheduler* previous_;
};

}  // namespace ORN::imp
