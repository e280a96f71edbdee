// Step and Run at the edges: from a thread that is not the simulator thread while fibers exist,
// from the process's exit handlers after the exit has closed the simulator, and nested from
// handlers without end. Each case runs in a child process with its own time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel/os_thread.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;
using test::Act;

// ---- A Step or Run from another thread while fibers exist is refused; fibers stay on the
// simulator thread.

enum class Foreign { PlainThread, KernelThread };
enum class Call { Step, Run, RunLimited };

struct ForeignCase {
    const char* name;
    Foreign from;
    Call call;
};

void PrintTo(const ForeignCase& row, std::ostream* out) { *out << row.name; }

struct FiberOnItsThread : EventHandler {
    Call call = Call::Step;
    std::mutex mutex;
    std::set<unsigned> fiberThreads;  // the OS threads the fiber's passes ran on
    std::atomic<int> passes{0};
    std::atomic<bool> refused{false};
    std::atomic<bool> foreignDone{false};
    std::string what;

    void FiberBody() {
        {
            std::lock_guard guard(mutex);
            fiberThreads.insert(imp::CurrentOsThreadId());
        }
        ++passes;
        Wait(SimDiff(1));
    }
    void CallFromHere() {
        try {
            Simulator& sim = GetSimulator();
            switch (call) {
                case Call::Step: sim.Step(); break;
                case Call::Run: sim.Run(); break;
                case Call::RunLimited: sim.Run(SimDiff(5), RealDiff(1.0)); break;
            }
        } catch (const std::logic_error& e) {
            what = e.what();
            refused = true;
        }
        foreignDone = true;
    }
    void KernelThreadBody() {
        if (foreignDone.load()) return;
        CallFromHere();
    }
    // Main's run goes on until the other thread's call came back.
    void Tick() {
        if (foreignDone.load()) GetSimulator().Stop();
        Schedule(&FiberOnItsThread::Tick, SimDiff(1));
    }
};

void CallFromAnotherThreadWhileMainRuns(const ForeignCase& row) {
    Simulator& sim = GetSimulator();
    static FiberOnItsThread* model = new FiberOnItsThread;  // threads use it to the end
    model->call = row.call;
    sim.MakeFiber(Act(model, &FiberOnItsThread::FiberBody), 64 * 1024);
    model->Schedule(&FiberOnItsThread::Tick, SimDiff(1));
    std::thread plain;
    if (row.from == Foreign::KernelThread)
        sim.MakeThread(Act(model, &FiberOnItsThread::KernelThreadBody), 0);
    else
        plain = std::thread([] {
            while (model->passes.load() < 3) std::this_thread::sleep_for(1ms);
            model->CallFromHere();
        });
    sim.Run(SimDiff(4000000000u));
    if (plain.joinable()) plain.join();
    ORN_CHILD_CHECK(model->refused.load());
    ORN_CHILD_CHECK(model->what.find("simulator thread") != std::string::npos);
    for (int i = 0; i < 5; ++i) sim.Step();  // the fiber goes on where it was
    std::lock_guard guard(model->mutex);
    ORN_CHILD_CHECK(model->fiberThreads.size() == 1);
    ORN_CHILD_CHECK(*model->fiberThreads.begin() == sim.GetSimulatorThreadId());
}

class ForeignStepTest : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignStepTest, IsRefusedAndTheFiberStaysOnTheSimulatorThread) {
    const ForeignCase row = GetParam();
    const test::ChildOutcome outcome =
        test::RunInChild([&] { CallFromAnotherThreadWhileMainRuns(row); });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignStepTest,
    testing::Values(ForeignCase{"StepFromAPlainThread", Foreign::PlainThread, Call::Step},
                    ForeignCase{"RunFromAPlainThread", Foreign::PlainThread, Call::Run},
                    ForeignCase{"LimitedRunFromAPlainThread", Foreign::PlainThread,
                                Call::RunLimited},
                    ForeignCase{"StepFromAKernelThread", Foreign::KernelThread, Call::Step},
                    ForeignCase{"RunFromAKernelThread", Foreign::KernelThread, Call::Run}),
    [](const testing::TestParamInfo<ForeignCase>& row) { return row.param.name; });

// ---- Step and Run from exit handlers registered before the simulator started, which run after
// the simulator's own: they return at once, and the process ends with the exit's status.

enum class ExitFrom { KernelThreadWhileMainSteps, KernelThreadWhileMainRuns, Main };

struct ExitHandlerCase {
    const char* name;
    ExitFrom from;
    Call call;
};

void PrintTo(const ExitHandlerCase& row, std::ostream* out) { *out << row.name; }

Call gHandlerCall = Call::Run;

void StepsFromTheExitHandler() {
    Simulator& sim = GetSimulator();
    switch (gHandlerCall) {
        case Call::Step: sim.Step(); break;
        case Call::Run: sim.Run(); break;
        case Call::RunLimited: sim.Run(SimDiff(5), RealDiff(3600.0)); break;
    }
}

struct Exiter : EventHandler {
    std::atomic<int> passes{0};
    void KernelThread() {
        if (++passes == 3) std::exit(5);
    }
    void Tick() { Schedule(&Exiter::Tick, SimDiff(1)); }
};

void ExitWithAStepInTheExitHandlers(const ExitHandlerCase& row) {
    gHandlerCall = row.call;
    std::atexit(&StepsFromTheExitHandler);  // before the simulator: runs after its own
    Simulator& sim = GetSimulator();
    static Exiter* model = new Exiter;  // threads use it to the end
    model->Schedule(&Exiter::Tick, SimDiff(1));
    switch (row.from) {
        case ExitFrom::KernelThreadWhileMainSteps:
            sim.MakeThread(Act(model, &Exiter::KernelThread), 0);
            for (;;) sim.Step();
        case ExitFrom::KernelThreadWhileMainRuns:
            sim.MakeThread(Act(model, &Exiter::KernelThread), 0);
            sim.Run(SimDiff(4000000000u), RealDiff(3600.0));
            _exit(3);  // main's own code after its run: must not be reached
        case ExitFrom::Main: sim.Run(SimDiff(10)); std::exit(5);
    }
}

class ExitHandlerStepTest : public testing::TestWithParam<ExitHandlerCase> {};

TEST_P(ExitHandlerStepTest, ReturnsAtOnceAndTheProcessEndsWithTheExitsStatus) {
    const ExitHandlerCase row = GetParam();
    const test::ChildOutcome outcome =
        test::RunInChild([&] { ExitWithAStepInTheExitHandlers(row); });
    EXPECT_TRUE(outcome.ExitedWith(5)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitHandlerStepTest,
    testing::Values(ExitHandlerCase{"RunAfterAKernelThreadsExitWhileMainSteps",
                                    ExitFrom::KernelThreadWhileMainSteps, Call::Run},
                    ExitHandlerCase{"StepAfterAKernelThreadsExitWhileMainSteps",
                                    ExitFrom::KernelThreadWhileMainSteps, Call::Step},
                    ExitHandlerCase{"LimitedRunAfterAKernelThreadsExitWhileMainRuns",
                                    ExitFrom::KernelThreadWhileMainRuns, Call::RunLimited},
                    ExitHandlerCase{"RunAfterMainsExit", ExitFrom::Main, Call::Run},
                    ExitHandlerCase{"LimitedRunAfterMainsExit", ExitFrom::Main, Call::RunLimited}),
    [](const testing::TestParamInfo<ExitHandlerCase>& row) { return row.param.name; });

// ---- Run nested from handlers without end: past the bound it throws std::logic_error instead
// of overflowing the stack. From an action scheduled on a queue the exception leaves every Run
// up to main's; from a handler bound to a signal it goes to the log, and the runs around it go
// on.

// Far past the bound; every call past it is refused, logged and unwound, which a sanitizer's
// build makes slow, so not the hundred thousand a stack overflow would need.
constexpr int kCalls = 5000;

struct Nester : EventHandler {
    Signal<bool> toggle;
    int calls = 0;
    void Scheduled() {
        ++calls;
        Schedule(&Nester::Scheduled, SimDiff(0));
        GetSimulator().Run();
    }
    void Bound() {
        if (++calls >= kCalls) return;
        toggle = !toggle.Read();
        GetSimulator().Run();
    }
};

TEST(NestedRunTest, FromAScheduledActionThrowsOutOfEveryRun) {
    const test::ChildOutcome outcome = test::RunInChild([] {
        Simulator& sim = GetSimulator();
        Nester nester;
        nester.Schedule(&Nester::Scheduled, SimDiff(0));
        std::string what;
        try {
            sim.Run();
        } catch (const std::logic_error& e) {
            what = e.what();
        }
        ORN_CHILD_CHECK(what.find("nested") != std::string::npos);
        ORN_CHILD_CHECK(nester.calls > 10 && nester.calls < kCalls);
        sim.Close();
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

TEST(NestedRunTest, FromABoundHandlerIsLoggedAndTheRunGoesOn) {
    const test::ChildOutcome outcome = test::RunInChild([] {
        std::ostringstream log;
        SetLog(log);
        Simulator& sim = GetSimulator();
        Nester nester;
        nester.Handler(&Nester::Bound) << nester.toggle;
        nester.toggle = true;
        sim.Run();
        SetLog(std::cerr);
        ORN_CHILD_CHECK(nester.calls == kCalls);
        ORN_CHILD_CHECK(log.str().find("nested more than") != std::string::npos);
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

}  // namespace
}  // namespace ORN

namespace ORN {
namespace {

// ---- An asynchronous run is refused while fibers exist, and a fiber made while one steps: the
// run thread would resume them on its own stack. The fiber then runs where it belongs.

struct FiberCounter : EventHandler {
    std::atomic<int> passes{0};
    std::atomic<unsigned> thread{0};
    void Body() {
        thread = imp::CurrentOsThreadId();
        ++passes;
        Wait(SimDiff(1));
    }
};

enum class AsyncOrder { FiberFirst, RunFirst };

struct AsyncCase {
    const char* name;
    AsyncOrder order;
};

void PrintTo(const AsyncCase& row, std::ostream* out) { *out << row.name; }

class AsyncRunWithFibersTest : public testing::TestWithParam<AsyncCase> {};

TEST_P(AsyncRunWithFibersTest, IsRefused) {
    const AsyncCase row = GetParam();
    const test::ChildOutcome outcome = test::RunInChild([&] {
        Simulator& sim = GetSimulator();
        static FiberCounter* model = new FiberCounter;
        bool refused = false;
        std::string what;
        try {
            if (row.order == AsyncOrder::FiberFirst) {
                sim.MakeFiber(Act(model, &FiberCounter::Body), 64 * 1024);
                sim.RunAsync(0);
            } else {
                ORN_CHILD_CHECK(sim.RunAsync(0) != 0);
                sim.MakeFiber(Act(model, &FiberCounter::Body), 64 * 1024);
            }
        } catch (const std::logic_error& e) {
            refused = true;
            what = e.what();
        }
        ORN_CHILD_CHECK(refused);
        ORN_CHILD_CHECK(what.find("simulator thread") != std::string::npos);
        if (row.order == AsyncOrder::RunFirst) {
            sim.Close();
            ORN_CHILD_CHECK(model->passes.load() == 0);
            return;
        }
        for (int i = 0; i < 5; ++i) sim.Step();
        ORN_CHILD_CHECK(model->passes.load() > 0);
        ORN_CHILD_CHECK(model->thread.load() == sim.GetSimulatorThreadId());
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

INSTANTIATE_TEST_SUITE_P(Cases, AsyncRunWithFibersTest,
                         testing::Values(AsyncCase{"RunAsyncAfterAFiber", AsyncOrder::FiberFirst},
                                         AsyncCase{"AFiberDuringRunAsync", AsyncOrder::RunFirst}),
                         [](const testing::TestParamInfo<AsyncCase>& row) {
                             return row.param.name;
                         });

}  // namespace
}  // namespace ORN
