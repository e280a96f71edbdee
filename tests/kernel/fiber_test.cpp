// Fibers and waiting, on the simulator thread and in kernel threads. Each test runs in a process
// of its own (the simulator is the process's).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernel_test_support.h"
#include "kernel/orn.h"
#include "kernel/os_thread.h"

namespace ORN {
namespace {

struct FiberModel : EventHandler {
    std::vector<std::string> log;
    int passes = 0;
    int throwOnPass = 0;
    bool finishOnPass2 = false;
    int reported = 0;
    Fiber* self = nullptr;

    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(GetSimulator().CurrentSimTime().Get()));
    }
    void Init() { Note("init"); }
    void Tick() { Note("tick"); }
    void CatchAndWait() {
        try {
            throw std::runtime_error("mine");
        } catch (...) {
            Wait(SimDiff(2));
            try {
                throw;
            } catch (const std::exception& e) {
                Note(std::string("rethrown ") + e.what());
            }
        }
        Fiber::GetCurrent()->Finish();
    }
    void Body() {
        self = Fiber::GetCurrent();
        ++passes;
        Note("pass" + std::to_string(passes));
        if (passes == throwOnPass) throw std::runtime_error("third");
        if (finishOnPass2 && passes == 2) Fiber::GetCurrent()->Finish();
    }
    void Sleeper() {
        Wait(SimDiff(10));
        Note("before");
        Wait(SimDiff(5));
        Note("after");
        Fiber::GetCurrent()->Finish();
    }
    void OnException() const override { ++const_cast<FiberModel*>(this)->reported; }

    template <class M>
    ActionFunction Act(M m) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(m));
    }
};

TEST(FiberTest, FirstPassRunsInTheDeltaAfterInitThenOncePerDelta) {
    Simulator& sim = GetSimulator();
    FiberModel m;
    sim.eInit().Bind(m.Act(&FiberModel::Init));  // after the simulator's own OnInit
    sim.MakeFiber(m.Act(&FiberModel::Body), 0);
    sim.Step();
    sim.Step();  // eInit: the fiber starts and waits for the next delta
    EXPECT_EQ(m.log, (std::vector<std::string>{"init@0"}));
    sim.Step();
    EXPECT_EQ(m.passes, 1);
    sim.Step();
    EXPECT_EQ(m.passes, 2);
}

TEST(FiberTest, AnExceptionIsLoggedAndReportedOnceAndEndsTheLoop) {
    std::ostringstream out;
    SetLog(out);
    Simulator& sim = GetSimulator();
    FiberModel m;
    m.throwOnPass = 3;
    sim.MakeFiber(m.Act(&FiberModel::Body), 64 * 1024);
    for (int i = 0; i < 10; ++i) sim.Step();
    EXPECT_EQ(m.passes, 3);
    EXPECT_EQ(m.reported, 1);
    EXPECT_EQ(out.str().rfind("\nFiber (", 0), 0u) << out.str();
    EXPECT_NE(out.str().find(") thrown exception: "), std::string::npos);
    // The report ends its line: what follows in the log starts on a line of its own.
    EXPECT_EQ(out.str().back(), '\n') << out.str();
    SetLog(std::cerr);
}

TEST(FiberTest, FinishEndsTheLoopAfterTheCurrentPass) {
    Simulator& sim = GetSimulator();
    FiberModel m;
    m.finishOnPass2 = true;
    sim.MakeFiber(m.Act(&FiberModel::Body), 0);
    for (int i = 0; i < 10; ++i) sim.Step();
    EXPECT_EQ(m.passes, 2);
}

TEST(FiberTest, WaitResumesInTheStepThatAdvancesAfterItsTick) {
    Simulator& sim = GetSimulator();
    FiberModel m;
    sim.eTick().Bind(m.Act(&FiberModel::Tick));
    sim.MakeFiber(m.Act(&FiberModel::Sleeper), 0);
    sim.Run();
    EXPECT_EQ(m.log, (std::vector<std::string>{"tick@10", "before@10", "tick@15", "after@15"}));
}

TEST(FiberTest, MisuseThrowsAndSchedulesNothing) {
    Simulator& sim = GetSimulator();
    FiberModel m;
    sim.MakeFiber(m.Act(&FiberModel::Body), 0);
    sim.Step();
    sim.Step();
    sim.Step();
    ASSERT_NE(m.self, nullptr);
    try {
        m.self->Suspend();  // from the main fiber
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid Suspend call");
    }
    try {
        Fiber orphan(m.Act(&FiberModel::Body), nullptr, 0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "main fiber must be non-0");
    }
    m.self->Finish();
    sim.Run();
    EXPECT_THROW(Wait(SimDiff(0)), std::runtime_error);
    EXPECT_THROW(Wait(SimDiff(3)), std::runtime_error);
    sim.eDelta().Bind(m.Act(&FiberModel::Tick));
    sim.Step();
    sim.Step();
    EXPECT_EQ(std::count(m.log.begin(), m.log.end(), "tick@0"), 0) << "the failed Wait scheduled";
    EXPECT_EQ(sim.CurrentSimTime().Get(), 0u);
}

// A fiber that waits inside a catch block finds its own exception again afterwards.
TEST(FiberTest, AnExceptionBeingHandledSurvivesAWait) {
    Simulator& sim = GetSimulator();
    FiberModel m;
    sim.MakeFiber(m.Act(&FiberModel::CatchAndWait), 0);
    sim.Run();
    EXPECT_EQ(m.log, (std::vector<std::string>{"rethrown mine@2"}));
}

// Several fibers in one delta cycle: each runs until it suspends, in the order of the cycle's
// actions, whatever else the cycle holds; the fixture names its fibers and actions by letter.
struct CycleModel : EventHandler {
    std::vector<std::string> trail;
    int passes[3] = {0, 0, 0};
    int throwingFiber = -1;  // throws on its second pass
    Fiber* suspended = nullptr;

    void Pass(int index) {
        const std::string name = "F" + std::to_string(index + 1);
        trail.push_back(name + "#" + std::to_string(++passes[index]));
        if (index == 1 && passes[index] == 1) Schedule(&CycleModel::Other, SimDiff(0));
        if (index == throwingFiber && passes[index] == 2) throw std::runtime_error("second");
    }
    void F1() { Pass(0); }
    void F2() { Pass(1); }
    void F3() { Pass(2); }
    void Other() { trail.push_back("X"); }

    // F1 suspends itself on its first pass; F2's first pass schedules an action that wakes it.
    void SuspendingF1() {
        trail.push_back("F1#" + std::to_string(++passes[0]));
        if (passes[0] == 1) {
            suspended = Fiber::GetCurrent();
            suspended->Suspend();
            trail.push_back("F1 back");
        }
    }
    void WakingF2() {
        trail.push_back("F2#" + std::to_string(++passes[1]));
        if (passes[1] == 1) Schedule(&CycleModel::WakeF1, SimDiff(0));
    }
    void WakeF1() {
        trail.push_back("R");
        suspended->Wakeup();
        trail.push_back("R done");
    }
    void OnException() const override {
        const_cast<CycleModel*>(this)->trail.push_back("reported");
    }
};

TEST(FiberCycleTest, WakeUpsAndOtherActionsOfOneCycleRunInQueueOrder) {
    Simulator& sim = GetSimulator();
    CycleModel m;
    for (auto f : {&CycleModel::F1, &CycleModel::F2, &CycleModel::F3})
        sim.MakeFiber(test::Act(&m, f), 0);
    for (int i = 0; i < 5; ++i) sim.Step();
    // F2's first pass queues X between F1's and F2's wake-ups of the next cycle.
    EXPECT_EQ(m.trail, (std::vector<std::string>{"F1#1", "F2#1", "F3#1", "F1#2", "X", "F2#2",
                                                 "F3#2", "F1#3", "F2#3", "F3#3"}));
}

TEST(FiberCycleTest, AFiberResumedByAnActionReturnsToItBeforeTheCycleGoesOn) {
    Simulator& sim = GetSimulator();
    CycleModel m;
    sim.MakeFiber(test::Act(&m, &CycleModel::SuspendingF1), 0);
    sim.MakeFiber(test::Act(&m, &CycleModel::WakingF2), 0);
    for (int i = 0; i < 5; ++i) sim.Step();
    // The next cycle holds R, then F2's wake-up: F1, woken inside R, waits again and so ends R
    // before F2 runs.
    EXPECT_EQ(m.trail, (std::vector<std::string>{"F1#1", "F2#1", "R", "F1 back", "R done", "F2#2",
                                                 "F1#2", "F2#3"}));
}

TEST(FiberCycleTest, AFiberThatThrowsIsReportedAndTheCycleGoesOnWithTheNextFiber) {
    test::CapturedLog log;
    Simulator& sim = GetSimulator();
    CycleModel m;
    m.throwingFiber = 1;
    for (auto f : {&CycleModel::F1, &CycleModel::F2, &CycleModel::F3})
        sim.MakeFiber(test::Act(&m, f), 0);
    for (int i = 0; i < 5; ++i) sim.Step();
    EXPECT_EQ(m.trail, (std::vector<std::string>{"F1#1", "F2#1", "F3#1", "F1#2", "X", "F2#2",
                                                 "reported", "F3#2", "F1#3", "F3#3"}));
    EXPECT_EQ(log.Text().rfind("\nFiber (", 0), 0u) << log.Text();
}

// A Step or Run called inside a fiber is refused with a logic_error (only the main fiber steps: it
// resumes the fibers), and the model goes on: the calling fiber catches it and waits on, and
// every fiber completes its passes. Called from an event handler on the main fiber, the same call
// steps on, nested in the running step. Each case runs in a child process, since a fiber that
// stepped used to crash or hang.
enum class NestedCall { Step, Run, RunSimLimit, RunRealLimit, RunBothLimits };
enum class CalledFrom { OneOfFourFibers, LoneFiber, EventHandler };

struct NestedStepCase {
    NestedCall call;
    CalledFrom from;
};

struct NestedStepModel : EventHandler {
    static constexpr int kPasses = 6;
    NestedCall call = NestedCall::Step;
    bool fromFiber = true;
    int passes[4] = {0, 0, 0, 0};
    std::string outcome = "none";

    void Attempt() {
        Simulator& sim = GetSimulator();
        try {
            switch (call) {
                case NestedCall::Step: sim.Step(); break;
                case NestedCall::Run: sim.Run(); break;
                case NestedCall::RunSimLimit: sim.Run(SimDiff(3)); break;
                case NestedCall::RunRealLimit: sim.Run(RealDiff(60.0)); break;
                case NestedCall::RunBothLimits: sim.Run(SimDiff(3), RealDiff(60.0)); break;
            }
            outcome = "returned";
        } catch (const std::logic_error& e) {
            outcome = std::string("refused: ") + e.what();
        }
    }
    void Pass(int index) {
        if (++passes[index] == 3 && index == 0 && fromFiber) Attempt();
        if (passes[index] == kPasses) Fiber::GetCurrent()->Finish();
        else Wait(SimDiff(1));
    }
    void F0() { Pass(0); }
    void F1() { Pass(1); }
    void F2() { Pass(2); }
    void F3() { Pass(3); }
};

// In the child: runs the model to its end and writes what happened to standard error.
void RunNestedStepModel(NestedStepCase how) {
    Simulator& sim = GetSimulator();
    static NestedStepModel* model = new NestedStepModel;  // the fibers use it to the end
    model->call = how.call;
    model->fromFiber = how.from != CalledFrom::EventHandler;
    int fibers = how.from == CalledFrom::LoneFiber ? 1 : 4;
    for (auto f :
         {&NestedStepModel::F0, &NestedStepModel::F1, &NestedStepModel::F2, &NestedStepModel::F3})
        if (fibers-- > 0) sim.MakeFiber(test::Act(model, f), 64 * 1024);
    if (how.from == CalledFrom::EventHandler)
        sim.Schedule(test::Act(model, &NestedStepModel::Attempt), SimTime(2));
    sim.Run();
    std::string passes;
    for (int p : model->passes) passes += std::to_string(p) + ",";
    std::cerr << "[passes " << passes << " " << model->outcome << "]" << std::endl;
    std::exit(0);
}

class NestedStepTest : public testing::TestWithParam<NestedStepCase> {};

TEST_P(NestedStepTest, IsRefusedInsideAFiberAndStepsOnFromAHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NestedStepCase how = GetParam();
    const std::string passes =
        how.from == CalledFrom::LoneFiber ? "[passes 6,0,0,0, " : "[passes 6,6,6,6, ";
    const std::string outcome = how.from == CalledFrom::EventHandler
                                    ? "returned]"
                                    : "refused: Simulator: Step or Run called inside a fiber";
    EXPECT_EXIT(RunNestedStepModel(how), testing::ExitedWithCode(0),
                testing::AllOf(testing::HasSubstr(passes), testing::HasSubstr(outcome)));
}

std::string NestedStepName(const testing::TestParamInfo<NestedStepCase>& row) {
    const char* const calls[] = {"Step", "Run", "RunSimLimit", "RunRealLimit", "RunBothLimits"};
    const char* const places[] = {"FromOneOfFourFibers", "FromALoneFiber", "FromAnEventHandler"};
    return std::string(calls[static_cast<int>(row.param.call)]) +
           places[static_cast<int>(row.param.from)];
}

void PrintTo(const NestedStepCase& row, std::ostream* out) {
    *out << NestedStepName(testing::TestParamInfo<NestedStepCase>(row, 0));
}

std::vector<NestedStepCase> EveryNestedStepCase() {
    std::vector<NestedStepCase> cases;
    for (NestedCall call : {NestedCall::Step, NestedCall::Run, NestedCall::RunSimLimit,
                            NestedCall::RunRealLimit, NestedCall::RunBothLimits})
        for (CalledFrom from :
             {CalledFrom::OneOfFourFibers, CalledFrom::LoneFiber, CalledFrom::EventHandler})
            cases.push_back({call, from});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedStepTest, testing::ValuesIn(EveryNestedStepCase()),
                         NestedStepName);

struct ThreadModel : EventHandler {
    std::atomic<int> passes{0};
    std::atomic<Thread*> seen{nullptr};
    std::atomic<int> reported{0};
    int throwOnPass = 0;
    void Body() {
        seen = GetSimulator().GetCurrentThread();
        if (++passes == throwOnPass) throw std::runtime_error("thread pass");
    }
    void OnException() const override { ++const_cast<ThreadModel*>(this)->reported; }
    ActionFunction Action() {
        return ActionFunction(this, static_cast<ActionFunction::Member>(&ThreadModel::Body));
    }
};

template <class Done>
void StepUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + test::kHangCap;
    while (!done() && std::chrono::steady_clock::now() < end) GetSimulator().Step();
}

TEST(KernelThreadWaitTest, RunsOncePerDeltaAndFindsItselfInTheRegistry) {
    Simulator& sim = GetSimulator();
    ThreadModel m;
    sim.MakeThread(m.Action(), 0);
    sim.Step();
    EXPECT_EQ(m.passes.load(), 0);  // suspended until eInit
    StepUntil([&] { return m.passes.load() >= 3; });
    ASSERT_GE(m.passes.load(), 3);
    Thread* self = m.seen.load();
    ASSERT_NE(self, nullptr);
    EXPECT_NE(self->GetThreadId(), 0u);
    EXPECT_NE(self->GetThreadId(), sim.GetSimulatorThreadId());
    EXPECT_EQ(sim.GetCurrentThread(), nullptr);  // the simulator thread has none
    // The thread is waiting: it stops through its wait, and the close never waits it out.
    test::GenerousJoinBound generous;
    const unsigned long givenUp = imp::JoinsGivenUp();
    sim.Close();
    EXPECT_EQ(imp::JoinsGivenUp(), givenUp);
}

TEST(KernelThreadWaitTest, AnExceptionIsLoggedWithTheThreadIdAndEndsTheLoop) {
    std::ostringstream out;
    SetLog(out);
    Simulator& sim = GetSimulator();
    ThreadModel m;
    m.throwOnPass = 2;
    sim.MakeThread(m.Action(), 128 * 1024);
    StepUntil([&] { return m.reported.load() == 1; });
    for (int i = 0; i < 5; ++i) sim.Step();
    EXPECT_EQ(m.passes.load(), 2);
    EXPECT_EQ(m.reported.load(), 1);
    ASSERT_NE(m.seen.load(), nullptr);
    const std::string expected =
        "\nThread (" + std::to_string(m.seen.load()->GetThreadId()) + ") thrown exception: ";
    EXPECT_EQ(out.str().rfind(expected, 0), 0u) << out.str();
    sim.Close();  // joins the thread, whose report is then complete
    EXPECT_EQ(out.str().back(), '\n') << out.str();
    SetLog(std::cerr);
}

TEST(KernelThreadWaitTest, WaitOnAWorkerThrows) {
    struct OnWorker : EventHandler {
        std::atomic<int> outcome{0};
        void Try() {
            try {
                Wait(SimDiff(1));
                outcome = 1;
            } catch (const std::runtime_error&) {
                outcome = 2;
            }
        }
    } w;
    Event e;
    e.BindAsync(ActionFunction(&w, static_cast<ActionFunction::Member>(&OnWorker::Try)));
    GetSimulator().Run();
    e();
    StepUntil([&] { return w.outcome.load() != 0; });
    EXPECT_EQ(w.outcome.load(), 2);
}

// A kernel thread ended while it waits leaves its wake-up queued (after the delay, or in the
// zero-delay queue); the step that runs that wake-up later must touch nothing of the ended wait.
// Ended by its own Terminate, from the simulator thread or from another thread.
struct EndedWhileWaiting {
    unsigned delay;
    bool fromOtherThread;
};

class KernelThreadEndTest : public testing::TestWithParam<EndedWhileWaiting> {};

// The thread waits only once the simulator thread has stopped stepping, so that no step runs
// its wake-up before it is ended; it spins meanwhile, so that "blocked" means "in its wait".
struct WaitingThread : EventHandler {
    std::atomic<Thread*> self{nullptr};
    std::atomic<bool> go{false};
    std::atomic<bool> woke{false};
    unsigned delay = 0;
    void Body() {
        self = GetSimulator().GetCurrentThread();
        while (!go.load()) std::this_thread::yield();
        Wait(SimDiff(delay));
        woke = true;
    }
};

TEST_P(KernelThreadEndTest, AWakeUpLeftQueuedByAnEndedThreadRunsHarmlessly) {
    test::CapturedLog log;
    Simulator& sim = GetSimulator();
    WaitingThread m;
    m.delay = GetParam().delay;
    sim.MakeThread(test::Act(&m, &WaitingThread::Body), 0);
    StepUntil([&] { return m.self.load() != nullptr; });
    Thread* thread = m.self.load();
    ASSERT_NE(thread, nullptr);
    m.go = true;
    ASSERT_TRUE(test::WaitUntilBlocked(thread->GetThreadId()));  // its wake-up is queued
    if (GetParam().fromOtherThread) std::thread([thread] { thread->Terminate(); }).join();
    else thread->Terminate();
    for (int i = 0; i < 5; ++i) sim.Step();  // runs the wake-up
    EXPECT_FALSE(m.woke.load());
    EXPECT_EQ(sim.CurrentSimTime().Get(), m.delay);  // the wake-up was queued, and ran
    EXPECT_EQ(log.Text(), "");
}

std::string EndedWhileWaitingName(const testing::TestParamInfo<EndedWhileWaiting>& row) {
    return std::string(row.param.delay ? "Delay5" : "ZeroDelay") +
           (row.param.fromOtherThread ? "FromOtherThread" : "");
}

void PrintTo(const EndedWhileWaiting& row, std::ostream* out) {
    *out << "delay " << row.delay << (row.fromOtherThread ? ", from another thread" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelThreadEndTest,
                         testing::Values(EndedWhileWaiting{5, false}, EndedWhileWaiting{5, true},
                                         EndedWhileWaiting{0, false}, EndedWhileWaiting{0, true}),
                         EndedWhileWaitingName);

}  // namespace
}  // namespace ORN
