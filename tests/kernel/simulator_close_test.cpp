// Closing the simulator while other threads still work. Every test uses the process's one
// simulator; each runs in a process of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "kernel_test_support.h"
#include "target_paths.h"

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

// The process exits while a step is still under way, which the exit does not wait for: an
// asynchronous run (in an event or a fiber) that outlives the close's bounded wait, or the
// simulator thread's own step when a kernel thread or a pool worker calls exit (their close only
// asks the stepping thread). Once every static of the process has gone, the step goes on and
// must still find what a step reaches: the simulator through GetSimulator, the log (also through
// a reference taken before, as a message written in pieces holds it), the trace file, and for a
// fiber the simulator's side of its switch. A static built before the simulator goes last: it
// lets the step go on, keeps the process alive for it, and fails the exit when it did not get
// through.
enum class ExitFrom {
    MainDuringAsyncEvent,
    MainDuringAsyncFiber,
    KernelThreadDuringStep,
    PoolWorkerDuringStep,
};

std::atomic<bool> gStaticsGone{false};
std::atomic<bool> gLateStepDone{false};

struct Lingers {
    ~Lingers() {
        gStaticsGone = true;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!gLateStepDone.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(200ms);  // the rest of the step, and a run thread's close
        if (!gLateStepDone.load()) std::_Exit(3);
    }
};

struct LateStep : EventHandler {
    std::atomic<bool> entered{false};
    std::uint32_t time = 0;  // the simulated time of the late work

    void Nothing() {}
    void Work() {
        std::ostream& log = Log();
        GetTraceFile().Add("late", GetSimulator().CurrentSimTime(), 0.0);
        entered = true;
        WaitFor(gStaticsGone);
        Simulator& sim = GetSimulator();
        log << "late, through the reference\n";
        Log() << "late\n";
        GetTraceFile().Add("late", sim.CurrentSimTime(), 1.0);
        sim.Schedule(Act(this, &LateStep::Nothing), SimDiff(0));
        sim.Schedule(Act(this, &LateStep::Nothing), SimDiff(5));
        sim.Enqueue(Act(this, &LateStep::Nothing));
        if (sim.CurrentSimTime().Get() == time && sim.GetCurrentThread() == nullptr)
            gLateStepDone = true;
    }
    void InFiber() {
        Work();
        Wait(SimDiff(0));  // back to the step
    }
    // With the exit on another thread, the step then stays here until the process has gone.
    // Otherwise the close that thread asked for would follow at once and join the workers while
    // the exit ends the process, which ThreadSanitizer's check at exit reports as threads left
    // unjoined.
    void WorkThenHold() {
        Work();
        for (;;) std::this_thread::sleep_for(1s);
    }
    void PostExit() {
        GetSimulator().Enqueue(Act(this, &LateStep::ExitOnceEntered));
        WorkThenHold();
    }
    // On a kernel thread: the late step is scheduled from here, once the thread runs.
    void ScheduleWorkThenExit() {
        GetSimulator().Schedule(Act(this, &LateStep::WorkThenHold), SimDiff(1));
        ExitOnceEntered();
    }
    void ExitOnceEntered() {
        WaitFor(entered);
        std::exit(0);
    }
};

void ExitWhileAStepRuns(ExitFrom from) {
    static Lingers lingers;  // built before the simulator, so destroyed after its close
    // An open file unlinked at once: the log writes to it, and nothing is left behind.
    const std::string logPath =
        std::string(ORN_TEST_BINARY_DIR) + "/late_step_" + std::to_string(::getpid()) + ".log";
    SetLog(logPath);
    std::remove(logPath.c_str());
    Simulator& sim = GetSimulator();
    static LateStep* step = new LateStep;  // never freed: the abandoned step is inside it
    switch (from) {
        case ExitFrom::MainDuringAsyncEvent:
            step->time = 1;
            sim.Schedule(Act(step, &LateStep::Work), SimTime(1));
            break;
        case ExitFrom::MainDuringAsyncFiber: sim.MakeFiber(Act(step, &LateStep::InFiber), 0); break;
        case ExitFrom::KernelThreadDuringStep:
            step->time = 1;
            sim.MakeThread(Act(step, &LateStep::ScheduleWorkThenExit), 0);
            for (;;) sim.Step();
        case ExitFrom::PoolWorkerDuringStep:
            step->time = 1;
            sim.Schedule(Act(step, &LateStep::PostExit), SimTime(1));
            for (;;) sim.Step();
    }
    sim.RunAsync(256 * 1024);
    WaitFor(step->entered);
    std::exit(0);
}

class ExitDuringAStepTest : public testing::TestWithParam<ExitFrom> {};

TEST_P(ExitDuringAStepTest, TheStepGoesOnAfterTheStaticsAndFindsWhatItUses) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer ties the main fiber to the thread that made it, not to the run thread
    // that switches to it (RunAsync is not meant for fibers).
    if (GetParam() == ExitFrom::MainDuringAsyncFiber)
        GTEST_SKIP() << "ThreadSanitizer cannot follow fibers under an asynchronous run";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileAStepRuns(GetParam()), testing::ExitedWithCode(0), "");
}

std::string ExitFromName(const testing::TestParamInfo<ExitFrom>& row) {
    const char* const names[] = {"MainDuringAsyncEvent", "MainDuringAsyncFiber",
                                 "KernelThreadDuringStep", "PoolWorkerDuringStep"};
    return names[static_cast<int>(row.param)];
}

void PrintTo(ExitFrom from, std::ostream* out) {
    *out << ExitFromName(testing::TestParamInfo<ExitFrom>(from, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitDuringAStepTest,
                         testing::Values(ExitFrom::MainDuringAsyncEvent,
                                         ExitFrom::MainDuringAsyncFiber,
                                         ExitFrom::KernelThreadDuringStep,
                                         ExitFrom::PoolWorkerDuringStep),
                         ExitFromName);

}  // namespace
}  // namespace ORN
