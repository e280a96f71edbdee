#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/orn.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;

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
    std::thread other([&] {
        thread.Sleep(1);
        woke = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(woke.load());
    thread.Wakeup();
    other.join();
    EXPECT_TRUE(woke.load());
}

TEST(KernelThreadTest, TerminateEndsASleeperPromptlyAndIsRepeatable) {
    Idle idle;
    Thread thread(ActionFunction(&idle, static_cast<ActionFunction::Member>(&Idle::Nothing)), 0);
    const auto start = std::chrono::steady_clock::now();
    thread.Terminate();  // never resumed: released through its start gate
    thread.Terminate();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
}

}  // namespace
}  // namespace ORN
