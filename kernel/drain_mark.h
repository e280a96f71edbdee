#pragma once
// The thread that is draining one of the simulator's queues right now. While it drains, that
// thread is the only one that touches the queues' unlocked parts, so what it schedules goes in
// without a lock; every other thread (kernel threads, workers) takes the queue's lock.

namespace ORN::imp {

// Per thread: a plain flag instead of comparing a shared thread id, because the test sits on
// every Schedule and std::this_thread::get_id is a library call. Initial-exec: the kernel is
// linked, not loaded late.
extern __thread bool t_draining __attribute__((tls_model("initial-exec")));

inline bool IsDrainingThread() { return t_draining; }

// Marks the calling thread as the draining one for its scope (also across an exception).
class DrainGuard {
public:
    DrainGuard() : previous_(t_draining) { t_draining = true; }
    ~DrainGuard() { t_draining = previous_; }
    DrainGuard(const DrainGuard&) = delete;
    DrainGuard& operator=(const DrainGuard&) = delete;

private:
    bool previous_;
};

}  // namespace ORN::imp
