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

#include "kernel/exit_hold.h"
#include "kernel/loop_exit.h"
#include "kernel/orn.h"
#include "kernel/os_thread.h"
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
    std::atomic<int> entered{0};  // posting threads that have entered their action
    std::atomic<int> left{0};     // and left it
    struct Leaving {
        std::atomic<int>& left;
        ~Leaving() { left++; }
    };
    void Noop() { ran++; }
    void Post() {
        entered++;
        Leaving leaving{left};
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
    // Every post comes before its thread leaves, and the closed threads enter no more: once
    // all that entered have left, nothing is posted any more.
    ASSERT_TRUE(test::WaitUntil([&] { return poster.left.load() == poster.entered.load(); }));
    EXPECT_EQ(poster.ran.load(), afterClose);
}

// A kernel thread busy in its action: it polls its own stop request (through the kernel's own
// look-up, which ends the action of a thread being closed), then holds its action until the test
// releases it, so that a close is known to wait for it.
struct Busy : EventHandler {
    std::atomic<bool> entered{false};
    std::atomic<bool> askedToStop{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> stopSeen{false};
    void Action() {
        if (entered.exchange(true)) return;
        try {
            for (;;) {
                GetSimulator().GetCurrentThread();
                std::this_thread::sleep_for(1ms);
            }
        } catch (const imp::LoopExit&) {
            askedToStop = true;
            WaitFor(release);
            finished = true;
            throw;
        }
    }
    void OnStop() { stopSeen = true; }
};

// Releases the busy thread once every given thread blocks (inside its Close).
std::thread ReleaseWhenBlocked(Busy& busy, std::vector<std::atomic<unsigned>*> threads) {
    return std::thread([&busy, threads] {
        for (std::atomic<unsigned>* id : threads) {
            test::WaitUntil([&] { return id->load() != 0; });
            test::WaitUntilBlocked(id->load());
        }
        busy.release = true;
    });
}

// The run thread closes the simulator when it stops; a Close from the main thread meanwhile
// must wait for that close instead of running beside it, so that when it returns the kernel
// thread (still in its action when the closes begin) has been collected.
TEST(SimulatorCloseTest, CloseAfterAStopUnderRunAsyncWaitsForTheRunThreadsClose) {
    Simulator& sim = GetSimulator();
    Busy busy;
    sim.MakeThread(Act(&busy, &Busy::Action), 0);
    sim.eStop().Bind(Act(&busy, &Busy::OnStop));
    ASSERT_NE(sim.RunAsync(256 * 1024), 0u);
    WaitFor(busy.entered);
    sim.Stop();
    WaitFor(busy.stopSeen);
    WaitFor(busy.askedToStop);  // the run thread is inside its own close now
    std::atomic<unsigned> self{imp::CurrentOsThreadId()};
    std::thread releaser = ReleaseWhenBlocked(busy, {&self});
    sim.Close();
    releaser.join();
    EXPECT_TRUE(busy.finished.load());
}

// Two closes from two threads at once: one runs, the other waits for it.
TEST(SimulatorCloseTest, ConcurrentClosesBothReturnAfterTheThreadsAreCollected) {
    Simulator& sim = GetSimulator();
    Busy busy;
    sim.MakeThread(Act(&busy, &Busy::Action), 0);
    while (!busy.entered.load()) sim.Step();
    std::atomic<int> returnedEarly{0};
    std::atomic<unsigned> ids[2] = {0, 0};
    std::vector<std::thread> closers;
    for (int i = 0; i < 2; ++i)
        closers.emplace_back([&, i] {
            ids[i] = imp::CurrentOsThreadId();
            sim.Close();
            if (!busy.finished.load()) returnedEarly++;
        });
    std::thread releaser = ReleaseWhenBlocked(busy, {&ids[0], &ids[1]});
    for (std::thread& closer : closers) closer.join();
    releaser.join();
    EXPECT_EQ(returnedEarly.load(), 0);
}

// Kernel threads still in their actions when the simulator closes: the one that calls Wait
// while the close runs, and the two that outlive the close's bounded wait and call Wait after
// it, all end quietly (a stopped thread, not an exception in the log). The close waits for
// the busy threads together, once: it gives up the two late ones with one wait to its deadline.
struct Late : EventHandler {
    std::atomic<bool> closing{false};
    std::atomic<bool> release{false};
    std::atomic<int> entered{0};
    std::atomic<unsigned> ids[3] = {0, 0, 0};
    void Enter() { ids[entered++] = imp::CurrentOsThreadId(); }
    void WaitsDuringClose() {
        Enter();
        WaitFor(closing);
        Wait(SimDiff(0));
    }
    void WaitsAfterClose() {
        Enter();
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
    const unsigned long givenUp = imp::JoinsGivenUp();
    const unsigned long waitedOut = imp::JoinDeadlinesWaitedOut();
    late.closing = true;
    sim.Close();
    EXPECT_GE(imp::JoinsGivenUp() - givenUp, 2u);  // the late two, held past the deadline
    EXPECT_EQ(imp::JoinDeadlinesWaitedOut() - waitedOut, 1u);
    late.release = true;
    // A thread that failed would log on its way out: wait until all three have gone.
    for (const auto& id : late.ids) EXPECT_TRUE(test::WaitUntilGone(id.load()));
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
    KernelThreadDuringStep,
    PoolWorkerDuringStep,
};

std::atomic<bool> gStaticsGone{false};
std::atomic<bool> gLateStepDone{false};
std::atomic<unsigned> gRunThread{0};  // the asynchronous run's thread, when there is one

struct Lingers {
    ~Lingers() {
        gStaticsGone = true;
        test::WaitUntil([] { return gLateStepDone.load(); });
        // The rest of the step, and the run thread's close: the thread leaves at the end. (A
        // step on the simulator thread holds after the late work, see WorkThenHold.)
        if (gRunThread.load() != 0) test::WaitUntilGone(gRunThread.load());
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
    // With the exit on another thread, the step then stays here until the process has gone:
    // that thread's exit waits for the close it asked for only for a bounded time, and the step
    // must not close under the statics' destructors that the exit runs afterwards.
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
        case ExitFrom::KernelThreadDuringStep:
            step->time = 1;
            sim.MakeThread(Act(step, &LateStep::ScheduleWorkThenExit), 0);
            for (;;) sim.Step();
        case ExitFrom::PoolWorkerDuringStep:
            step->time = 1;
            sim.Schedule(Act(step, &LateStep::PostExit), SimTime(1));
            for (;;) sim.Step();
    }
    gRunThread = sim.RunAsync(256 * 1024);
    WaitFor(step->entered);
    std::exit(0);
}

class ExitDuringAStepTest : public testing::TestWithParam<ExitFrom> {};

TEST_P(ExitDuringAStepTest, TheStepGoesOnAfterTheStaticsAndFindsWhatItUses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileAStepRuns(GetParam()), testing::ExitedWithCode(0), "");
}

std::string ExitFromName(const testing::TestParamInfo<ExitFrom>& row) {
    const char* const names[] = {"MainDuringAsyncEvent", "KernelThreadDuringStep",
                                 "PoolWorkerDuringStep"};
    return names[static_cast<int>(row.param)];
}

void PrintTo(ExitFrom from, std::ostream* out) {
    *out << ExitFromName(testing::TestParamInfo<ExitFrom>(from, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitDuringAStepTest,
                         testing::Values(ExitFrom::MainDuringAsyncEvent,
                                         ExitFrom::KernelThreadDuringStep,
                                         ExitFrom::PoolWorkerDuringStep),
                         ExitFromName);

// A plain thread closes the simulator while the main thread steps a model with everything the
// close ends (fibers, kernel threads waiting and busy, pool work every tick), one kernel thread
// held in its action past the close's bounded wait, so that the close gives it up; then the
// process exits the usual way, and only then is the held thread let go. The exit must wait for
// it before the process's exit-time checks (a leak checker stops the world then): a static built
// before the simulator, and so destroyed after the kernel's exit, finds no given-up thread still
// running, and the exit ends with code 0 (leak checks on in the sanitizer builds).
std::atomic<bool> gExitBegun{false};
std::atomic<unsigned> gHeldThread{0};

struct HeldThreadGone {
    ~HeldThreadGone() {
        if (gHeldThread.load() == 0 || imp::GivenUpRunning() != 0) std::_Exit(4);
    }
};

struct FullModel : EventHandler {
    std::atomic<bool> closed{false};
    void Job() {}
    void Tick() {
        Schedule(&FullModel::Tick, SimDiff(1));
        GetSimulator().Enqueue(Act(this, &FullModel::Job));
    }
    void FiberBody() { Wait(SimDiff(1)); }
    void Waits() {}
    void Busy() {
        for (int i = 0; i < 1000; ++i) GetSimulator().CurrentSimTime();
    }
    void Held() {
        if (gHeldThread.exchange(imp::CurrentOsThreadId()) != 0) return;
        WaitFor(gExitBegun);
    }
};

void CloseFromAPlainThreadThenExit() {
    static HeldThreadGone check;  // built before the simulator, so destroyed after its exit
    Simulator& sim = GetSimulator();
    std::atexit([] { gExitBegun = true; });   // runs before the kernel's own exit
    static FullModel* model = new FullModel;  // never freed: threads use it to the end
    for (int i = 0; i < 3; ++i) {
        sim.MakeFiber(Act(model, &FullModel::FiberBody), 64 * 1024);
        sim.MakeThread(Act(model, &FullModel::Waits), 0);
        sim.MakeThread(Act(model, &FullModel::Busy), 0);
    }
    sim.MakeThread(Act(model, &FullModel::Held), 0);
    model->Schedule(&FullModel::Tick, SimDiff(1));
    while (gHeldThread.load() == 0) sim.Step();
    std::thread closer([&] {
        sim.Close();
        model->closed = true;
    });
    while (!model->closed.load()) sim.Step();
    closer.join();
    // The exit's wait for the given-up threads: on a busy machine they may need more than 2 s.
    imp::OsThread::SetJoinBound(test::kHangCap);
    std::exit(0);
}

TEST(ExitAfterACloseFromAPlainThreadTest, WaitsForTheThreadsTheCloseGaveUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseFromAPlainThreadThenExit(), testing::ExitedWithCode(0), "");
}

// exit() on a kernel thread or a pool worker while another thread steps: the exit's close ends
// and joins every thread of the kernel (the exiting one is given up), so that the process ends
// with none of them ended and unjoined, which a thread sanitizer reports as leaked (and fails the
// exit). Beside the exiting one, a kernel thread whose loop has finished (ended, waiting to be
// joined), one that waits every delta, and pool work every tick.
enum class ExitOn { KernelThread, PoolWorker };
enum class Stepper { MainThread, AsynchronousRun };

struct ExitCase {
    ExitOn on;
    Stepper stepper;
};

struct ExitingModel : EventHandler {
    ExitOn on = ExitOn::KernelThread;
    int status = 0;  // the exit's
    std::atomic<int> passes{0};
    void Exits() { std::exit(status); }
    void KernelThread() {
        if (on == ExitOn::KernelThread && ++passes == 5) Exits();
    }
    void Finishes() { GetSimulator().GetCurrentThread()->Finish(); }
    void Waits() {}
    void Job() {}
    void Tick() {
        Schedule(&ExitingModel::Tick, SimDiff(1));
        GetSimulator().Enqueue(Act(this, &ExitingModel::Job));
        if (on == ExitOn::PoolWorker && ++passes == 5)
            GetSimulator().Enqueue(Act(this, &ExitingModel::Exits));
    }
};

void ExitWhileAnotherThreadSteps(ExitCase how) {
    Simulator& sim = GetSimulator();
    static ExitingModel* model = new ExitingModel;  // never freed: threads use it to the end
    model->on = how.on;
    sim.MakeThread(Act(model, &ExitingModel::KernelThread), 0);
    sim.MakeThread(Act(model, &ExitingModel::Finishes), 0);
    sim.MakeThread(Act(model, &ExitingModel::Waits), 0);
    model->Schedule(&ExitingModel::Tick, SimDiff(1));
    if (how.stepper == Stepper::MainThread)
        for (;;) sim.Step();
    sim.RunAsync(256 * 1024);
    for (;;) std::this_thread::sleep_for(1s);
}

class ExitOnAKernelThreadTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitOnAKernelThreadTest, LeavesNoThreadOfTheKernelUnjoined) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileAnotherThreadSteps(GetParam()), testing::ExitedWithCode(0), "");
}

std::string ExitCaseName(const testing::TestParamInfo<ExitCase>& row) {
    return std::string(row.param.on == ExitOn::KernelThread ? "KernelThread" : "PoolWorker") +
           (row.param.stepper == Stepper::MainThread ? "WhileTheMainThreadSteps"
                                                     : "WhileAnAsynchronousRunSteps");
}

void PrintTo(const ExitCase& row, std::ostream* out) {
    *out << ExitCaseName(testing::TestParamInfo<ExitCase>(row, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitOnAKernelThreadTest,
                         testing::Values(ExitCase{ExitOn::KernelThread, Stepper::MainThread},
                                         ExitCase{ExitOn::PoolWorker, Stepper::MainThread},
                                         ExitCase{ExitOn::KernelThread, Stepper::AsynchronousRun},
                                         ExitCase{ExitOn::PoolWorker, Stepper::AsynchronousRun}),
                         ExitCaseName);

// exit() on a kernel thread or in a pool job while the main thread is inside a Step or a Run: the
// process ends with that exit's status, and main never gets back into its own code meanwhile
// (the code after its Run gives another status). Every form of the call: a loop of Steps, and
// each Run, none of which ends on its own here (the model ticks for good, the limits are far).
// The exit's close empties the queues, which ends a Run; the run with both limits ends only at
// a limit, so a late event at its simulated-time limit is scheduled once the kernel's exit
// handlers are through. A handler of the test's own, registered before the simulator and so run
// after those, waits until the kernel holds main.
enum class MainCall { StepLoop, Run, RunSimLimit, RunRealLimit, RunBothLimits };

struct ExitDuringRunCase {
    ExitOn on;
    MainCall call;
};

ExitingModel* gExitDuringRun = nullptr;
std::atomic<bool> gKernelExitDone{false};
constexpr unsigned kFarTicks = 4000000000u;

void AfterTheKernelsExit() {
    gKernelExitDone = true;
    GetSimulator().Schedule(Act(gExitDuringRun, &ExitingModel::Waits), SimTime(0xFFFFFFFFu));
    test::WaitUntil([] { return imp::SteppingHeldForExit(); });
}

void ExitWhileMainRuns(ExitDuringRunCase how) {
    std::atexit(&AfterTheKernelsExit);
    gExitDuringRun = new ExitingModel;  // never freed: threads use it to the end
    gExitDuringRun->on = how.on;
    gExitDuringRun->status = 5;
    Simulator& sim = GetSimulator();
    sim.MakeThread(Act(gExitDuringRun, &ExitingModel::KernelThread), 0);
    gExitDuringRun->Schedule(&ExitingModel::Tick, SimDiff(1));
    switch (how.call) {
        case MainCall::StepLoop:
            for (;;) {
                sim.Step();
                if (gKernelExitDone.load()) std::_Exit(3);
            }
        case MainCall::Run: sim.Run(); break;
        case MainCall::RunSimLimit: sim.Run(SimDiff(kFarTicks)); break;
        case MainCall::RunRealLimit: sim.Run(RealDiff(3600.0)); break;
        case MainCall::RunBothLimits: sim.Run(SimDiff(kFarTicks), RealDiff(3600.0)); break;
    }
    std::_Exit(3);  // main's own code after its Run
}

class ExitDuringAMainRunTest : public testing::TestWithParam<ExitDuringRunCase> {};

TEST_P(ExitDuringAMainRunTest, EndsWithTheExitsStatusAndMainStaysOutOfItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileMainRuns(GetParam()), testing::ExitedWithCode(5), "");
}

std::string ExitDuringRunName(const testing::TestParamInfo<ExitDuringRunCase>& row) {
    const char* const calls[] = {"StepLoop", "Run", "RunSimLimit", "RunRealLimit", "RunBothLimits"};
    return std::string(row.param.on == ExitOn::KernelThread ? "KernelThreadExitsDuring"
                                                            : "PoolJobExitsDuring") +
           calls[static_cast<int>(row.param.call)];
}

void PrintTo(const ExitDuringRunCase& row, std::ostream* out) {
    *out << ExitDuringRunName(testing::TestParamInfo<ExitDuringRunCase>(row, 0));
}

std::vector<ExitDuringRunCase> EveryExitDuringRunCase() {
    std::vector<ExitDuringRunCase> cases;
    for (ExitOn on : {ExitOn::KernelThread, ExitOn::PoolWorker})
        for (MainCall call : {MainCall::StepLoop, MainCall::Run, MainCall::RunSimLimit,
                              MainCall::RunRealLimit, MainCall::RunBothLimits})
            cases.push_back({on, call});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitDuringAMainRunTest, testing::ValuesIn(EveryExitDuringRunCase()),
                         ExitDuringRunName);

}  // namespace
}  // namespace ORN
