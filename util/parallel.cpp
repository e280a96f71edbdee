/*
 * Runs an indexed loop on several threads, the caller's among them, where a shared atomic counter
 * hands out each index once. The first exception thrown by the work stops new indices being taken
 * and is rethrown once every helper has joined.
 */
#include "util/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace QN::util {

unsigned AvailableThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work,
                       unsigned maxThreads, std::size_t minPerThread) {
    // hardware_concurrency may report 0, which gives one thread; with count 10 and minPerThread 4,
    // at most two threads run.
    std::size_t threads = std::max(1u, std::min(maxThreads, std::thread::hardware_concurrency()));
    if (minPerThread > 0)
        threads = std::min(threads, std::max<std::size_t>(1, count / minPerThread));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto run = [&] {
        for (std::size_t i; !failed.load() && (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    // Joining comes before the rethrow because run uses this frame's locals by reference.
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace QN::util
