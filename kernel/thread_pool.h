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

class ORN_API ThreadQueue {
public:
    // Creates the workers behind their start gates; Resume lets them run. waitTimeoutMs bounds
    // how long the destructor waits for each worker.
    ThreadQueue(unsigned workers, unsigned stackSize, unsigned spinCount, unsigned waitTimeoutMs);
    // Sets the stop flag and collects the workers in creation order, waiting up to the time-out
    // for each; a worker still running an action then is abandoned (never killed), and its
    // action's result is ignored. Pending actions are dropped without running.
    virtual ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Any thread. Empty actions are stacked too; a worker takes and skips them.
    void Add(const ActionFunction& action);
    void Resume();
    bool Empty() const;              // no pending action (no lock)
    long BusyCount() const;          // workers between taking up an action and finishing it
    bool Idle() const;               // nothing pending and nothing running

private:
    struct Core;
    std::shared_ptr<Core> core_;     // shared with the workers, so an abandoned one stays safe
    std::vector<std::unique_ptr<class OsThreadHandle>> workers_;
    unsigned waitTimeoutMs_;
};

// The pool as the simulator holds it: closing deletes the queue; a closed pool takes no work
// (Add drops the action) and is always idle.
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
    long BusyCount() const;
    bool Idle() const;

private:
    std::unique_ptr<ThreadQueue> queue_;   // null once closed
};

}  // namespace ORN
