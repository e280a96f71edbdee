// Closing the simulator while other threads still work. Every test uses the process's one
// simulator; each runs in a process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;
using test::Act;

void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::sleep_for(1ms);
}

// A kernel thread posts work in a loop while the simulator closes: posts that meet the closing
// pool are dropped or run, none after Close has returned, and none reaches a pool that is gone.
struct Poster : EventHandler {
    std::atomic<bool> posting{false};
    std::atomic<long> ran{0};
    void Noop() { ran++; }
    void Post() {
        posting = true;
        const auto end = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < end)
            GetSimulator().Enqueue(Act(this, &Poster::Noop));
    }
};

TEST(SimulatorCloseTest, KernelThreadsPostingWorkWhileTheSimulatorCloses) {
    Simulator& sim = GetSimulator();
    Poster poster;
    for (int i = 0; i < 8; ++i) sim.MakeThread(Act(&poster, &Poster::Post), 0);
    while (!poster.posting.load()) sim.Step();
    sim.Close();
    const long afterClose = poster.ran.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(poster.ran.load(), afterClose);
}

// The run thread closes the simulator when it stops; a Close from the main thread meanwhile
// must wait for that close instead of running beside it, so that when it returns the kernel
// thread (still in its action when the closes begin) has been collected.
struct Busy : EventHandler {
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> stopSeen{false};
    void Action() {
        if (entered.exchange(true)) return;
        std::this_thread::sleep_for(600ms);
        finished = true;
    }
    void OnStop() { stopSeen = true; }
};

TEST(SimulatorCloseTest, CloseAfterAStopUnderRunAsyncWaitsForTheRunThreadsClose) {
    Simulator& sim = GetSimulator();
    Busy busy;
    sim.MakeThread(Act(&busy, &Busy::Action), 0);
    sim.eStop().Bind(Act(&busy, &Busy::OnStop));
    ASSERT_NE(sim.RunAsync(256 * 1024), 0u);
    WaitFor(busy.entered);
    sim.Stop();
    WaitFor(busy.stopSeen);
    std::this_thread::sleep_for(200ms);  // the run thread is inside its own close now
    sim.Close();
    EXPECT_TRUE(busy.finished.load());
}

// Two closes from two threads at once: one runs, the other waits for it.
TEST(SimulatorCloseTest, ConcurrentClosesBothReturnAfterTheThreadsAreCollected) {
    Simulator& sim = GetSimulator();
    Busy busy;
    sim.MakeThread(Act(&busy, &Busy::Action), 0);
    while (!busy.entered.load()) sim.Step();
    std::atomic<int> returnedEarly{0};
    std::vector<std::thread> closers;
    for (int i = 0; i < 2; ++i)
        closers.emplace_back([&] {
            sim.Close();
            if (!busy.finished.load()) returnedEarly++;
        });
    for (std::thread& closer : closers) closer.join();
    EXPECT_EQ(returnedEarly.load(), 0);
}

// Kernel threads still in their actions when the simulator closes: the one that calls Wait
// while the close runs, and the two that outlive the close's bounded wait and call Wait after
// it, all end quietly (a stopped thread, not an exception in the log). The close waits for
// the busy threads together, once.
struct Late : EventHandler {
    std::atomic<bool> closing{false};
    std::atomic<bool> release{false};
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    struct Leaving {
        std::atomic<int>& left;
        ~Leaving() { left++; }
    };
    void WaitsDuringClose() {
        Leaving leaving{left};
        entered++;
        WaitFor(closing);
        std::this_thread::sleep_for(100ms);
        Wait(SimDiff(0));
    }
    void WaitsAfterClose() {
        Leaving leaving{left};
        entered++;
        WaitFor(release);
        Wait(SimDiff(0));
    }
};

TEST(SimulatorCloseTest, KernelThreadsStillInTheirActionsEndQuietly) {
    test::CapturedLog log;
    Simulator& sim = GetSimulator();
    Late late;
    sim.MakeThread(Act(&late, &Late::WaitsDuringClose), 0);
    sim.MakeThread(Act(&late, &Late::WaitsAfterClose), 0);
    sim.MakeThread(Act(&late, &Late::WaitsAfterClose), 0);
    while (late.entered.load() < 3) sim.Step();
    late.closing = true;
    const auto start = std::chrono::steady_clock::now();
    sim.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 3500ms);  // 2000 ms for all; one thread after the other would take 4000
    late.release = true;
    while (late.left.load() < 3) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(100ms);  // a thread that failed would log just after leaving
    EXPECT_EQ(log.Text(), "");
}

// An asynchronous run whose thread is still inside a long event when the process exits: the
// close at exit gives it up after its bounded wait, and the event, which goes on afterwards, must
// still find a live simulator through GetSimulator, and so must the run thread's own close when
// the step ends. An object destroyed after the simulator's close keeps the process alive long
// enough for that, and fails the exit when the event did not get through.
std::atomic<bool> gLateEventDone{false};

struct Lingers {
    ~Lingers() {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!gLateEventDone.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(200ms);  // the run thread's close after the step
        if (!gLateEventDone.load()) std::_Exit(3);
    }
};

struct LongEvent : EventHandler {
    std::atomic<bool> entered{false};
    void Nothing() {}
    void Run() {
        entered = true;
        std::this_thread::sleep_for(2300ms);
        Simulator& sim = GetSimulator();
        sim.Schedule(Act(this, &LongEvent::Nothing), SimDiff(0));
        sim.Schedule(Act(this, &LongEvent::Nothing), SimDiff(5));
        sim.Enqueue(Act(this, &LongEvent::Nothing));
        if (sim.CurrentSimTime().Get() == 1 && sim.GetCurrentThread() == nullptr)
            gLateEventDone = true;
    }
};

void ExitDuringALongAsynchronousEvent() {
    static Lingers lingers;  // built before the simulator, so destroyed after its close
    Simulator& sim = GetSimulator();
    static LongEvent* event = new LongEvent;  // never freed: the abandoned thread is inside it
    sim.Schedule(Act(event, &LongEvent::Run), SimTime(1));
    sim.RunAsync(256 * 1024);
    WaitFor(event->entered);
    std::exit(0);
}

TEST(SimulatorCloseTest, ARunThreadGivenUpAtExitStillFindsTheSimulatorAlive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitDuringALongAsynchronousEvent(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ORN
