#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kernel/orn.h"
#include "kernel/os_thread.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

struct Idle : EventHandler {
    void Nothing() {}
};

// Sleep and Wakeup pair like a counting semaphore; a Wakeup that comes first is not lost.
TEST(KernelThreadTest, SleepAndWakeupCountLikeASemaphore) {
    Idle idle;
    Thread thread(ActionFunction(&idle, static_cast<ActionFunction::Member>(&Idle::Nothing)), 0);
    ASSERT_NE(thread.GetThreadId(), 0u);
    thread.Wakeup();
    thread.Wakeup();
    thread.Sleep(1);  // returns at once
    thread.Sleep(1);  // and so does the second
    std::atomic<bool> woke{false};
    std::atomic<unsigned> otherId{0};
    std::thread other([&] {
        otherId = imp::CurrentOsThreadId();
        thread.Sleep(1);
        woke = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return otherId.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlocked(otherId.load()));  // in its Sleep, with no Wakeup left
    EXPECT_FALSE(woke.load());
    thread.Wakeup();
    other.join();
    EXPECT_TRUE(woke.load());
}

TEST(KernelThreadTest, TerminateEndsASleeperPromptlyAndIsRepeatable) {
    Idle idle;
    Thread thread(ActionFunction(&idle, static_cast<ActionFunction::Member>(&Idle::Nothing)), 0);
    test::GenerousJoinBound generous;
    const unsigned long givenUp = imp::JoinsGivenUp();
    thread.Terminate();  // never resumed: released through its start gate, not by the time-out
    thread.Terminate();
    EXPECT_EQ(imp::JoinsGivenUp(), givenUp);
}

}  // namespace
}  // namespace ORN
