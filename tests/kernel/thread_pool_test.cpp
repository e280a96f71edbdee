#include "kernel/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "kernel/os_thread.h"
#include "kernel_test_support.h"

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
    std::atomic<int> blocked{0};    // Block calls that have started
    std::atomic<int> unblocked{0};  // and returned; nothing of this object is used after that
    std::atomic<bool> release{false};
    ThreadQueue* queue = nullptr;

    void Record(char c) {
        std::lock_guard guard(mutex);
        order.push_back(c);
    }
    std::vector<char> Order() {
        std::lock_guard guard(mutex);
        return order;
    }
    void Block() {
        Record('0');
        blocked++;
        while (!release.load()) std::this_thread::sleep_for(1ms);
        unblocked++;
    }
    void WaitBlocked(int n) {
        while (blocked.load() < n) std::this_thread::yield();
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
    jobs.WaitBlocked(1);  // the one worker is busy now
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
    EXPECT_FALSE(queue.Idle());  // nothing runs before Resume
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

// The busy worker is given up by the time-out (the close returns while it still blocks).
TEST(ThreadQueueTest, ClosingWaitsBoundedForABusyWorkerAndDropsPendingWork) {
    auto jobs = std::make_unique<Jobs>();  // outlives the worker abandoned below
    const unsigned long givenUp = imp::JoinsGivenUp();
    {
        ThreadQueue queue(1, 0, 1000, 50);
        queue.Resume();
        queue.Add(jobs->Act(&Jobs::Block));
        jobs->WaitBlocked(1);
        queue.Add(jobs->Act(&Jobs::A));
    }
    EXPECT_EQ(imp::JoinsGivenUp() - givenUp, 1u);
    EXPECT_EQ(jobs->unblocked.load(), 0);
    jobs->release = true;
    while (jobs->unblocked.load() < 1)
        std::this_thread::yield();  // the abandoned worker is done with jobs
    EXPECT_EQ(jobs->Order(), (std::vector<char>{'0'}));
}

// The time-out bounds the whole close, not each busy worker: five stuck workers cost it once.
TEST(ThreadQueueTest, ClosingWaitsForAllBusyWorkersTogether) {
    auto jobs = std::make_unique<Jobs>();
    constexpr int kWorkers = 5;
    const unsigned long givenUp = imp::JoinsGivenUp();
    const unsigned long waitedOut = imp::JoinDeadlinesWaitedOut();
    {
        ThreadQueue queue(kWorkers, 0, 1000, 400);
        queue.Resume();
        for (int i = 0; i < kWorkers; ++i) queue.Add(jobs->Act(&Jobs::Block));
        jobs->WaitBlocked(kWorkers);
    }
    EXPECT_EQ(imp::JoinsGivenUp() - givenUp, static_cast<unsigned long>(kWorkers));
    // One wait ran to the deadline; the others found it passed (one after the other: five).
    EXPECT_EQ(imp::JoinDeadlinesWaitedOut() - waitedOut, 1u);
    jobs->release = true;
    while (jobs->unblocked.load() < kWorkers) std::this_thread::yield();
}

// Several threads post work while the pool closes: each action runs or is dropped, none runs
// after Close has returned, and no post reaches a queue that is gone. Many short rounds, so that
// the close lands at many points of the posting.
struct Counted : EventHandler {
    std::atomic<long> ran{0};
    void Run() { ran++; }
};

TEST(ThreadPoolTest, WorkPostedWhileThePoolClosesRunsOrIsDroppedNeverLater) {
    constexpr int kPosters = 16;
    constexpr long kPosts = 400;
    for (int round = 0; round < 30; ++round) {
        Counted counted;
        const ActionFunction run(&counted, static_cast<ActionFunction::Member>(&Counted::Run));
        ThreadPool pool(4, 0, 1000, 2000);
        pool.Resume();
        std::atomic<long> posted{0};
        std::vector<std::thread> posters;
        for (int i = 0; i < kPosters; ++i)
            posters.emplace_back([&] {
                for (long n = 0; n < kPosts; ++n) {
                    pool.Add(run);
                    posted++;
                }
            });
        while (posted.load() < kPosters * kPosts / (1 + round % 4)) std::this_thread::yield();
        pool.Close();
        const long afterClose = counted.ran.load();
        for (std::thread& poster : posters) poster.join();
        EXPECT_TRUE(pool.Idle());
        EXPECT_EQ(counted.ran.load(), afterClose);
        EXPECT_LE(afterClose, kPosters * kPosts);
    }
}

// Closes that meet: the second waits until the first has collected the workers, so that when
// either returns, no action of the pool still runs.
TEST(ThreadPoolTest, ConcurrentClosesAllReturnAfterTheWorkersAreCollected) {
    auto jobs = std::make_unique<Jobs>();
    ThreadPool pool(2, 0, 1000, 2000);
    pool.Resume();
    pool.Add(jobs->Act(&Jobs::Block));
    jobs->WaitBlocked(1);
    std::vector<std::thread> closers;
    std::atomic<int> sawRunning{0};
    std::atomic<unsigned> closerIds[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        closers.emplace_back([&, i] {
            closerIds[i] = imp::CurrentOsThreadId();
            pool.Close();
            if (jobs->unblocked.load() == 0) sawRunning++;
        });
    // Every closer inside its Close (waiting for the worker, or for the first close) before the
    // worker's action may end.
    for (auto& id : closerIds) {
        ASSERT_TRUE(test::WaitUntil([&] { return id.load() != 0; }));
        EXPECT_TRUE(test::WaitUntilBlocked(id.load()));
    }
    jobs->release = true;
    for (std::thread& closer : closers) closer.join();
    EXPECT_EQ(sawRunning.load(), 0);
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
