// The step's wait for the worker pool. Internal to the kernel.
#pragma once

#include <sched.h>

namespace ORN::imp {

// Yields until the zero-delay queue has work or the pool is idle; returns whether the queue is
// empty. The pool is read first: a worker that schedules zero-delay work and then finishes
// between the two reads must not look like "no work and an idle pool", or time would advance
// past work still due now. An idle pool read first means every action it ran has scheduled
// what it will, so the queue read after it sees that work.
template <class ZeroQueue, class Pool>
bool WaitForPool(const ZeroQueue& zero, const Pool& pool) {
    for (;;) {
        const bool idle = pool.Idle();
        const bool zeroEmpty = zero.Empty();
        if (!zeroEmpty || idle) return zeroEmpty;
        sched_yield();
    }
}

}  // namespace ORN::imp
