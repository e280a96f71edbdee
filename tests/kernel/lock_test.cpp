/*
 * Tests the kernel's locks: the recursive Mutex and its per-object ownership, UnLock releasing a
 * Lock for its scope, an ActionQueue taking adds while it executes, and CsMutex excluding other
 * threads. Ownership is always probed from another thread via TryLockElsewhere.
 */
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "kernel/cs_mutex.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

// The probe runs on a fresh thread because the owner's own TryLock always succeeds on a recursive
// mutex; it unlocks whatever it got, so it leaves the mutex as it found it.
bool TryLockElsewhere(Mutex& m) {
    return std::async(std::launch::async,
                      [&] {
                          const bool got = m.TryLock();
                          if (got) m.Unlock();
                          return got;
                      })
        .get();
}

TEST(MutexTest, IsRecursiveAndTryLockCountsForTheOwner) {
    Mutex m;
    m.Lock();
    EXPECT_TRUE(m.TryLock());
    { Lock again(m); }
    m.Unlock();
    // Lock, TryLock and the scoped Lock make three holds; the scope's end and one Unlock release
    // two, leaving one.
    EXPECT_FALSE(TryLockElsewhere(m));  // still owned once
    m.Unlock();
    EXPECT_TRUE(TryLockElsewhere(m));
}

TEST(MutexTest, AssignmentKeepsEachMutexItsOwn) {
    Mutex a, b;
    a = b;
    Lock held(a);
    // Assignment copies no lock state: a is held, yet b stays free.
    EXPECT_TRUE(TryLockElsewhere(b));
    EXPECT_FALSE(TryLockElsewhere(a));
}

TEST(UnLockTest, ReleasesForItsScopeAndReacquiresOnException) {
    Mutex m;
    try {
        Lock lock(m);
        UnLock unlock(lock);
        EXPECT_TRUE(TryLockElsewhere(m));
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroys unlock first, which relocks, then lock, which releases, so nothing is
    // still held here.
    EXPECT_TRUE(TryLockElsewhere(m));
}

// While a queued action runs, another thread can add to the same queue.
struct AddsFromAnotherThread : Module {
    void Run() {
        auto added = std::async(std::launch::async,
                                [this] { q->Add(test::Act(this, &AddsFromAnotherThread::Later)); });
        // The add finishes while Run is still executing inside Execute, so the queue does not
        // block adders during an Execute.
        addedWhileRunning = added.wait_for(test::kHangCap) == std::future_status::ready;
    }
    void Later() { ++later; }
    ActionQueue* q = nullptr;
    bool addedWhileRunning = false;
    int later = 0;
};

TEST(UnLockTest, AQueueAcceptsAddsWhileItsActionRuns) {
    AddsFromAnotherThread a;
    ActionQueue q;
    a.q = &q;
    q.Add(test::Act(&a, &AddsFromAnotherThread::Run));
    q.Execute();
    EXPECT_TRUE(a.addedWhileRunning);
    EXPECT_EQ(0, a.later);  // added during Execute: waits for the next one
    q.Execute();
    EXPECT_EQ(1, a.later);
}

TEST(CsMutexTest, ExcludesOtherThreads) {
    CsMutex m(1000);
    long counter = 0;
    const auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            CsLock lock(m);
            ++counter;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    // Two threads make 20000 increments each, so any lost update leaves the total below 40000.
    EXPECT_EQ(40000, counter);
}

}  // namespace
}  // namespace ORN
