/*
 * Checks the operating-system thread wrapper. A new thread waits at a gate until Open, and its id
 * is known before it runs. A stop requested before Open ends it without running the body. A
 * running body sees a stop only by polling StopRequested, and JoinFor gives up once its bound
 * passes.
 */
#include "kernel/os_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kernel_test_support.h"

namespace ORN::imp {
namespace {

using namespace std::chrono_literals;

TEST(OsThreadTest, RunsOnlyAfterTheGateOpensAndKnowsItsIdBefore) {
    std::atomic<unsigned> ranAs{0};
    OsThread t(0, [&] { ranAs = CurrentOsThreadId(); });
    ASSERT_TRUE(t.Valid());
    EXPECT_NE(t.Id(), 0u);
    EXPECT_NE(t.Id(), CurrentOsThreadId());
    EXPECT_TRUE(ORN::test::WaitUntilBlocked(t.Id()));  // at its gate
    EXPECT_EQ(ranAs.load(), 0u);
    t.Open();
    // A second Open must not keep the thread from running and being joined.
    t.Open();
    EXPECT_TRUE(t.JoinFor(ORN::test::kHangCap));
    EXPECT_EQ(ranAs.load(), t.Id());
}

TEST(OsThreadTest, StopBeforeOpenEndsTheThreadWithoutRunningItsBody) {
    std::atomic<bool> ran{false};
    OsThread t(256 * 1024, [&] { ran = true; });
    t.RequestStop();
    EXPECT_TRUE(t.JoinFor(ORN::test::kHangCap));
    EXPECT_FALSE(ran.load());
}

TEST(OsThreadTest, CooperativeStopIsSeenByTheBody) {
    // The body reaches its own thread through this pointer, which is set before Open lets the body
    // run.
    OsThread* self = nullptr;
    std::atomic<int> passes{0};
    OsThread t(0, [&] {
        while (!self->StopRequested()) {
            ++passes;
            std::this_thread::sleep_for(1ms);
        }
    });
    self = &t;
    t.Open();
    while (passes.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(t.JoinFor(10ms));  // still running: not joined
    t.RequestStop();
    EXPECT_TRUE(t.JoinFor(ORN::test::kHangCap));
}

TEST(OsThreadTest, ABodyThatIgnoresTheStopIsAbandonedAfterTheBoundedJoin) {
    // Shared so the detached thread still holds the flag after t and this scope are gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    {
        OsThread t(0, [release] {
            while (!release->load()) std::this_thread::sleep_for(1ms);
        });
        t.Open();
        EXPECT_FALSE(t.JoinFor(20ms));
        t.Detach();
    }  // destructor must not wait for the detached thread
    release->store(true);
}

}  // namespace
}  // namespace ORN::imp
