#pragma once

#include <cstddef>
#include <functional>

namespace QN::util {

// The processors this process may run on (its affinity), at least 1.
unsigned AvailableThreads();

// Calls work(i) once for each i below count, spread over up to maxThreads threads (the calling
// one among them, and no more than the processor has, nor one per fewer than minPerThread calls),
// and returns when every call has returned. The calls must not depend on each other's order. The
// first exception a call throws is thrown here once all threads have stopped; calls not started
// by then are skipped. A thread that cannot be started leaves its share to the others.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work,
                       unsigned maxThreads, std::size_t minPerThread);

}  // namespace QN::util
