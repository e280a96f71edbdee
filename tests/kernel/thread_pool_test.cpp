#include "kernel/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/orn.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;

void WaitIdle(const ThreadQueue& queue) {
    while (!queue.Idle()) std::this_thread::yield();
}

// Records what ran, on which thread, and what was reported.
struct Jobs : EventHandler {
    std::mutex mutex;
    std::vector<char> order;
    std::atomic<int> reported{0};
    std::atomic<bool> release{false};
    ThreadQueue* queue = nullptr;

    void Record(char c) {
        std::lock_guard guard(mutex);
        order.push_back(c);
    }
    void Block() {
        Record('0');
        while (!release.load()) std::this_thread::sleep_for(1ms);
    }
    void A() { Record('A'); }
    void B() { Record('B'); }
    void C() { Record('C'); }
    void Throw() { throw std::runtime_error("worker job"); }
    void AddsAnother() {
        std::this_thread::sleep_for(20ms);
        queue->Add(ActionFunction(this, static_cast<ActionFunction::Member>(&Jobs::C)));
    }
    void OnException() const override { const_cast<Jobs*>(this)->reported++; }

    template <class M>
    ActionFunction Act(M m) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(m));
    }
};

TEST(ThreadQueueTest, TakesTheNewestPendingActionFirst) {
    Jobs jobs;
    ThreadQueue queue(1, 0, 1000, 2000);
    queue.Resume();
    queue.Add(jobs.Act(&Jobs::Block));
    while (jobs.order.empty()) std::this_thread::yield();   // the one worker is busy now
    queue.Add(jobs.Act(&Jobs::A));
    queue.Add(jobs.Act(&Jobs::B));
    queue.Add(jobs.Act(&Jobs::C));
    EXPECT_FALSE(queue.Empty());
    jobs.release = true;
    WaitIdle(queue);
    EXPECT_EQ(jobs.order, (std::vector<char>{'0', 'C', 'B', 'A'}));
}

TEST(ThreadQueueTest, SkipsEmptyActionsAndReportsThrowsThenGoesOn) {
    Jobs jobs;
    ThreadQueue queue(2, 256 * 1024, 1000, 2000);
    queue.Add(jobs.Act(&Jobs::A));
    queue.Add(ActionFunction());
    queue.Add(jobs.Act(&Jobs::Throw));
    EXPECT_FALSE(queue.Idle());   // nothing runs before Resume
    queue.Resume();
    WaitIdle(queue);
    EXPECT_EQ(jobs.reported.load(), 1);
    EXPECT_EQ(jobs.order, (std::vector<char>{'A'}));
    EXPECT_TRUE(queue.Empty());
}

// The simulator's pool wait relies on this: an action that adds another before it finishes
// never leaves a moment in which the queue looks idle.
TEST(ThreadQueueTest, IsNeverIdleWhileARunningActionStillAddsWork) {
    Jobs jobs;
    ThreadQueue queue(3, 0, 1000, 2000);
    jobs.queue = &queue;
    queue.Resume();
    queue.Add(jobs.Act(&Jobs::AddsAnother));
    WaitIdle(queue);
    std::lock_guard guard(jobs.mutex);
    EXPECT_EQ(jobs.order, (std::vector<char>{'C'}));
}

TEST(ThreadQueueTest, ClosingWaitsBoundedForABusyWorkerAndDropsPendingWork) {
    auto jobs = std::make_unique<Jobs>();   // outlives the worker abandoned below
    const auto start = std::chrono::steady_clock::now();
    {
        ThreadQueue queue(1, 0, 1000, 50);
        queue.Resume();
        queue.Add(jobs->Act(&Jobs::Block));
        while (jobs->order.empty()) std::this_thread::yield();
        queue.Add(jobs->Act(&Jobs::A));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    jobs->release = true;
    std::this_thread::sleep_for(20ms);   // let the abandoned worker see the stop and end
    std::lock_guard guard(jobs->mutex);
    EXPECT_EQ(jobs->order, (std::vector<char>{'0'}));
}

TEST(ThreadPoolTest, AClosedPoolDropsWorkAndIsIdle) {
    Jobs jobs;
    ThreadPool pool(2, 0, 1000, 2000);
    pool.Close();
    pool.Close();
    pool.Add(jobs.Act(&Jobs::A));
    EXPECT_TRUE(pool.Idle());
    EXPECT_TRUE(pool.Empty());
}

}  // namespace
}  // namespace ORN
