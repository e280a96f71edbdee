#pragma once
// The thread that is draining one of the simulator's queues right now. While it drains, that
// thread is the only one that touches the queues' unlocked parts, so what it schedules goes in
// without a lock; every other thread (kernel threads, workers) takes the queue's lock.

#include <atomic>
#include <thread>

namespace ORN::imp {

extern std::atomic<std::thread::id> g_drainingThread;

inline bool IsDrainingThread() {
    return g_drainingThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Marks the calling thread as the draining one for its scope (also across an exception).
class DrainGuard {
public:
    // Only the stepping thread ever writes the mark, so a load and a store do (no locked
    // exchange on every delta cycle).
    DrainGuard() : previous_(g_drainingThread.load(std::memory_order_relaxed)) {
        g_drainingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~DrainGuard() { g_drainingThread.store(previous_, std::memory_order_relaxed); }
    DrainGuard(const DrainGuard&) = delete;
    DrainGuard& operator=(const DrainGuard&) = delete;

private:
    std::thread::id previous_;
};

}  // namespace ORN::imp
