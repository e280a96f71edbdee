// The worker pool that runs asynchronously bound actions (BindAsync, ExecuteAsync through
// Simulator::Enqueue). Internal to the kernel.
//
// Pending actions form a stack: the newest is taken first. Idle workers first yield their time
// slice for a while, then block until an action arrives (bounded at 10 ms a pass), so that an
// idle pool neither burns the processors nor misses new work for long.
//
// One in-flight count covers an action from the moment it is added until it has run. The
// simulator's pool wait tests only that count, so it can never see "nothing queued and nothing
// running" while a running action is about to add another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/cs_mutex.h"
#include "kernel/orn_action.h"
#include "kernel/orn_export.h"

namespace ORN {

namespace imp {
// True while the calling thread runs an action of a worker pool. The simulator refuses a step
// there: a step waits for the pool's actions, among them the one that would be stepping.
bool InPoolAction();
}  // namespace imp

class ORN_API ThreadQueue {
public:
    // Creates the workers behind their start gates; Resume lets them run. waitTimeoutMs bounds
    // how long closing waits for the workers, all of them together.
    ThreadQueue(unsigned workers, unsigned stackSize, unsigned spinCount, unsigned waitTimeoutMs);
    // Close.
    virtual ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Any thread. Sets the stop flag, drops the pending actions without running them, and
    // collects the workers, waiting for all of them until one deadline (the time-out from now);
    // a worker still running an action then is abandoned (never killed), and its action's
    // result is ignored. A second Close waits for the first one and then finds nothing to do.
    void Close();
    // Any thread. Empty actions are stacked too; a worker takes and skips them. Once the queue
    // closes, actions are dropped: an action runs only if a worker took it before that.
    void Add(const ActionFunction& action);
    void Resume();
    bool Empty() const;  // no pending action (no lock)
    bool Idle() const;   // nothing pending and nothing running, or closed

private:
    struct Core;
    std::shared_ptr<Core> core_;  // shared with the workers, so an abandoned one stays safe
    std::mutex closeMutex_;       // one Close at a time; guards workers_
    std::vector<std::unique_ptr<class OsThreadHandle>> workers_;
    unsigned waitTimeoutMs_;
};

// The pool as the simulator holds it. Closing stops the workers but keeps the queue, so that a
// thread that posts work while (or after) the pool closes reaches a live queue, which drops it;
// a closed pool is always idle.
class ORN_API ThreadPool {
public:
    ThreadPool(unsigned workers, unsigned stackSize, unsigned spinCount, unsigned waitTimeoutMs);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Close();
    void Add(const ActionFunction& action);
    void Resume();
    bool Empty() const;
    bool Idle() const;

private:
    const std::unique_ptr<ThreadQueue> queue_;  // for the pool's whole life
};

}  // namespace ORN
