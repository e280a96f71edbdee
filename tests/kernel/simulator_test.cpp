// Every test here uses the process's one simulator; each runs in a process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;

// A model that writes what happens, with the simulated time, into one list.
struct Recorder : EventHandler {
    std::vector<std::string> log;
    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(GetSimulator().CurrentSimTime().Get()));
    }
    void Init() { Note("init"); }
    void Reset() { Note("reset"); }
    void Tick() { Note("tick"); }
    void Idle() { Note("idle"); }
    void Event() { Note("event"); }
    void Stop() {
        Note("stop");
        GetSimulator().Stop();
    }
    template <class M>
    ActionFunction Act(M m) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(m));
    }
};

TEST(SimulatorTest, InitAndResetFireInTheSecondStep) {
    Simulator& sim = GetSimulator();
    Recorder r;
    sim.eInit().Bind(r.Act(&Recorder::Init));
    sim.eReset().Bind(r.Act(&Recorder::Reset));
    sim.Step();
    EXPECT_TRUE(r.log.empty());
    sim.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"init@0", "reset@0"}));
    EXPECT_TRUE(sim.IsSimThread());
    EXPECT_EQ(sim.GetCurrentThread(), nullptr);
    EXPECT_EQ(sim.GetCurrentFiber(), nullptr);
}

TEST(SimulatorTest, LimitedRunEndsAfterTheStepThatPassesTheEnd) {
    Simulator& sim = GetSimulator();
    sim.Run();  // the start-up steps
    Recorder r;
    sim.eTick().Bind(r.Act(&Recorder::Tick));
    sim.Schedule(r.Act(&Recorder::Event), SimTime(5));
    sim.Schedule(r.Act(&Recorder::Event), SimTime(50));
    sim.Run(SimDiff(0));
    EXPECT_TRUE(r.log.empty());
    sim.Run(SimDiff(10));
    EXPECT_EQ(r.log, (std::vector<std::string>{"tick@5", "event@5", "tick@50", "event@50"}));
    EXPECT_EQ(sim.CurrentSimTime().Get(), 50u);
}

// The stop update runs in a later delta; the step that runs it is completed (here: it goes on
// to advance to 7), and the run returns before its next step.
TEST(SimulatorTest, StopFromAHandlerEndsThisRunAndEveryLaterOne) {
    Simulator& sim = GetSimulator();
    Recorder r;
    sim.Schedule(r.Act(&Recorder::Stop), SimTime(3));
    sim.Schedule(r.Act(&Recorder::Event), SimTime(7));
    sim.Schedule(r.Act(&Recorder::Event), SimTime(9));
    sim.Run();
    EXPECT_EQ(r.log, (std::vector<std::string>{"stop@3", "event@7"}));
    sim.Run();
    sim.Run(SimDiff(100));
    sim.Run(RealDiff(1.0));
    sim.Run(SimDiff(100), RealDiff(1.0));
    EXPECT_EQ(r.log.size(), 2u);
    sim.Step();  // a step still works
    EXPECT_EQ(r.log, (std::vector<std::string>{"stop@3", "event@7", "event@9"}));
}

TEST(SimulatorTest, ZeroRealDelayGoesToTheZeroDelayQueue) {
    Simulator& sim = GetSimulator();
    sim.Run();
    Recorder r;
    sim.Schedule(r.Act(&Recorder::Event), RealDiff(0.0));
    sim.Step();
    sim.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"event@0"}));
}

TEST(SimulatorTest, AnIdleStepPulsesIdle) {
    Simulator& sim = GetSimulator();
    sim.Run();
    Recorder r;
    sim.eIdle().Bind(r.Act(&Recorder::Idle));
    const auto start = std::chrono::steady_clock::now();
    sim.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"idle@0"}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9ms);  // the simulator's own sleep ran
}

TEST(SimulatorTest, ResetDropsPendingWorkKeepsTheTimeAndFiresResetAgain) {
    Simulator& sim = GetSimulator();
    Recorder r;
    sim.eReset().Bind(r.Act(&Recorder::Reset));
    sim.Run();
    sim.Schedule(r.Act(&Recorder::Event), SimTime(4));
    sim.Run(SimDiff(1));
    sim.Schedule(r.Act(&Recorder::Event), SimDiff(10));
    sim.Reset();
    sim.Run();
    EXPECT_EQ(r.log, (std::vector<std::string>{"reset@0", "event@4", "reset@4"}));
}

TEST(SimulatorTest, CloseTwiceAndEnqueueAfterCloseAreHarmless) {
    Simulator& sim = GetSimulator();
    Recorder r;
    sim.Schedule(r.Act(&Recorder::Event), SimDiff(3));
    sim.Close();
    sim.Close();
    sim.Enqueue(r.Act(&Recorder::Event));
    sim.Run();
    EXPECT_TRUE(r.log.empty());
}

// Time must not advance while an asynchronous action is still running: it may yet schedule
// zero-delay work for the current time.
struct Async : EventHandler {
    std::atomic<unsigned> sawTime{~0u};
    unsigned followUpAt = ~0u;
    void Slow() {
        std::this_thread::sleep_for(30ms);
        GetSimulator().Schedule(
            ActionFunction(this, static_cast<ActionFunction::Member>(&Async::FollowUp)),
            SimDiff(0));
    }
    void FollowUp() { followUpAt = GetSimulator().CurrentSimTime().Get(); }
    void Later() {}
};

TEST(SimulatorTest, TimeWaitsForTheWorkerPool) {
    Simulator& sim = GetSimulator();
    sim.Run();
    Async a;
    Event trigger;
    trigger.BindAsync(ActionFunction(&a, static_cast<ActionFunction::Member>(&Async::Slow)));
    sim.Schedule(ActionFunction(&a, static_cast<ActionFunction::Member>(&Async::Later)),
                 SimDiff(10));
    trigger();
    sim.Run();
    EXPECT_EQ(a.followUpAt, 0u);
    EXPECT_EQ(sim.CurrentSimTime().Get(), 10u);
}

// A worker-pool action that steps would wait for the pool, and with it for itself: the step is
// refused with an exception, whoever steps meanwhile, and the model goes on stepping afterwards.
enum class JobCalls { Step, Run, RunForTicks };
enum class Meanwhile { TheMainThreadSteps, NobodySteps, AnAsynchronousRunSteps };

struct StepFromJob {
    JobCalls calls;
    Meanwhile meanwhile;
};

struct SteppingJob : EventHandler {
    JobCalls calls = JobCalls::Step;
    std::string what;               // the refusal's text, written before outcome
    std::atomic<int> outcome{0};    // 0 not yet, 1 refused, 2 stepped
    std::atomic<int> laterRuns{0};  // the model's work after the refusal
    void Job() {
        try {
            Simulator& sim = GetSimulator();
            switch (calls) {
                case JobCalls::Step: sim.Step(); break;
                case JobCalls::Run: sim.Run(); break;
                case JobCalls::RunForTicks: sim.Run(SimDiff(3)); break;
            }
            outcome = 2;
        } catch (const std::logic_error& refused) {
            what = refused.what();
            outcome = 1;
        }
    }
    void Later() { laterRuns++; }
    ActionFunction Act(void (SteppingJob::*member)()) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(member));
    }
};

class StepFromPoolJobTest : public testing::TestWithParam<StepFromJob> {};

TEST_P(StepFromPoolJobTest, IsRefusedInsteadOfWaitingForItself) {
    Simulator& sim = GetSimulator();
    sim.Run(SimDiff(0));
    SteppingJob job;
    job.calls = GetParam().calls;
    // Generous caps that only keep a regression from spinning for ever; a deadlock would hang
    // inside Step before any cap is reached.
    const auto cap = std::chrono::steady_clock::now() + test::kHangCap;
    switch (GetParam().meanwhile) {
        case Meanwhile::TheMainThreadSteps:
            sim.Enqueue(job.Act(&SteppingJob::Job));
            while (job.outcome.load() == 0 && std::chrono::steady_clock::now() < cap) sim.Step();
            break;
        case Meanwhile::NobodySteps:
            sim.Enqueue(job.Act(&SteppingJob::Job));
            while (job.outcome.load() == 0 && std::chrono::steady_clock::now() < cap)
                std::this_thread::sleep_for(1ms);
            break;
        case Meanwhile::AnAsynchronousRunSteps:
            ASSERT_NE(sim.RunAsync(256 * 1024), 0u);
            sim.Enqueue(job.Act(&SteppingJob::Job));
            while (job.outcome.load() == 0 && std::chrono::steady_clock::now() < cap)
                std::this_thread::sleep_for(1ms);
            break;
    }
    ASSERT_EQ(job.outcome.load(), 1);
    EXPECT_NE(job.what.find("worker pool"), std::string::npos) << job.what;
    sim.Schedule(job.Act(&SteppingJob::Later), SimDiff(2));
    if (GetParam().meanwhile == Meanwhile::AnAsynchronousRunSteps) {
        while (job.laterRuns.load() == 0 && std::chrono::steady_clock::now() < cap)
            std::this_thread::sleep_for(1ms);
    } else {
        sim.Run();
    }
    EXPECT_EQ(job.laterRuns.load(), 1);
}

std::string StepFromJobName(const testing::TestParamInfo<StepFromJob>& row) {
    const char* const calls[] = {"Step", "Run", "RunForTicks"};
    const char* const meanwhile[] = {"WhileTheMainThreadSteps", "WhileNobodySteps",
                                     "WhileAnAsynchronousRunSteps"};
    return std::string(calls[static_cast<int>(row.param.calls)]) +
           meanwhile[static_cast<int>(row.param.meanwhile)];
}

void PrintTo(const StepFromJob& row, std::ostream* out) {
    *out << StepFromJobName(testing::TestParamInfo<StepFromJob>(row, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepFromPoolJobTest,
    testing::Values(StepFromJob{JobCalls::Step, Meanwhile::TheMainThreadSteps},
                    StepFromJob{JobCalls::Run, Meanwhile::TheMainThreadSteps},
                    StepFromJob{JobCalls::RunForTicks, Meanwhile::TheMainThreadSteps},
                    StepFromJob{JobCalls::Step, Meanwhile::NobodySteps},
                    StepFromJob{JobCalls::Step, Meanwhile::AnAsynchronousRunSteps}),
    StepFromJobName);

}  // namespace
}  // namespace ORN

namespace ORN {
namespace {

// An asynchronous run steps on a thread of its own until stopped, then closes the simulator;
// Wait has no fiber there and throws.
struct AsyncRun : EventHandler {
    std::atomic<int> onSimThread{-1};
    std::atomic<int> waitThrew{0};
    void Event() {
        const int simThread = GetSimulator().IsSimThread() ? 1 : 0;
        try {
            Wait(SimDiff(1));
        } catch (const std::runtime_error&) {
            waitThrew = 1;
        }
        GetSimulator().Stop();
        onSimThread = simThread;  // last: the test reads the others once it sees this
    }
};

TEST(SimulatorTest, RunAsyncStepsOnItsOwnThreadUntilStopped) {
    Simulator& sim = GetSimulator();
    AsyncRun a;
    sim.Schedule(ActionFunction(&a, static_cast<ActionFunction::Member>(&AsyncRun::Event)),
                 SimTime(5));
    EXPECT_NE(sim.RunAsync(256 * 1024), 0u);
    const auto end = std::chrono::steady_clock::now() + test::kHangCap;
    while (a.onSimThread.load() < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(a.onSimThread.load(), 0);
    EXPECT_EQ(a.waitThrew.load(), 1);
    // The simulator's destructor at exit stops and joins the run thread before it closes.
}

}  // namespace
}  // namespace ORN
