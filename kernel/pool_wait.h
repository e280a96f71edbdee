// The step's wait for the worker pool. Internal to the kernel.
#pragma once

#include <sched.h>

namespace ORN::imp {

// Yields until the zero-delay queue has work or the pool is idle; returns whether the queue is
// empty. Queued work ends the wait at once, without asking the pool: that is the usual case of
// a model that runs from delta to delta, and it saves the pool's look-up on every such step.
// Otherwise the queue is read again after an idle pool: a worker that schedules zero-delay work
// and then finishes between the two reads must not look like "no work and an idle pool", or
// time would advance past work still due now. An idle pool means every action it ran has
// scheduled what it will, so the queue read after it sees that work.
template <class ZeroQueue, class Pool>
bool WaitForPool(const ZeroQueue& zero, const Pool& pool) {
    for (;;) {
        if (!zero.Empty()) return false;
        if (pool.Idle()) return zero.Empty();
        sched_yield();
    }
}

}  // namespace ORN::imp
