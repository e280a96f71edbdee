#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "kernel/scheduler.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::Recorder;

// Records the simulated time at which each of its events ran.
struct TimeRecorder : EventHandler {
    explicit TimeRecorder(Scheduler<SimTime>& s) : scheduler(s) {}
    void Note() { times.push_back(scheduler.Now().Get()); }
    ActionFunction Action() { return test::Act(this, &TimeRecorder::Note); }
    Scheduler<SimTime>& scheduler;
    std::vector<unsigned> times;
};

// Runs a heap the way the simulator's step does until it is empty.
void Drain(Scheduler<SimTime>& s) {
    while (s.Advance()) s.Process();
}

TEST(SchedulerTest, EmptyActionsAreIgnoredEverywhere) {
    ZeroScheduler zero(16);
    Scheduler<SimTime> sim;
    RtScheduler<RealTime> rt;
    zero.Schedule(ActionFunction());
    sim.Schedule(ActionFunction(), SimTime(5));
    sim.Schedule(ActionFunction(), Tick * 5);
    rt.Schedule(ActionFunction(), RealTime::Now());
    EXPECT_TRUE(zero.Empty());
    EXPECT_TRUE(sim.Empty());
    EXPECT_TRUE(rt.Empty());
    EXPECT_FALSE(sim.Advance());
    EXPECT_FALSE(rt.IsDue());
}

TEST(SchedulerTest, RunsEventsInTimeOrderAndEqualTimesInOneProcess) {
    Scheduler<SimTime> sim;
    TimeRecorder r(sim);
    std::mt19937 random(7);
    std::vector<unsigned> expected;
    for (int i = 0; i < 2000; ++i) {
        const unsigned t = random() % 500 + 1;
        expected.push_back(t);
        sim.Schedule(r.Action(), SimTime(t));
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(sim.Advance());
    EXPECT_EQ(expected.front(), sim.Now().Get());
    sim.Process();
    const size_t sameTime = std::count(expected.begin(), expected.end(), expected.front());
    EXPECT_EQ(sameTime, r.times.size());  // every event of the earliest time, in one call
    Drain(sim);
    EXPECT_EQ(expected, r.times);
    EXPECT_TRUE(sim.Empty());
}

TEST(SchedulerTest, TimeNeverGoesBack) {
    Scheduler<SimTime> sim;
    TimeRecorder r(sim);
    EXPECT_FALSE(sim.Advance());
    EXPECT_EQ(0u, sim.Now().Get());
    sim.Schedule(r.Action(), SimTime(100));
    Drain(sim);
    sim.Schedule(r.Action(), SimTime(40));  // in the past
    sim.Schedule(r.Action(), Tick * 10);
    Drain(sim);
    EXPECT_EQ((std::vector<unsigned>{100, 100, 110}), r.times);
}

// Schedules, from inside Process, an event at an absolute time equal to the current one.
struct SameTimeScheduler : EventHandler {
    explicit SameTimeScheduler(Scheduler<SimTime>& s) : scheduler(s) {}
    void First() {
        scheduler.Schedule(test::Act(this, &SameTimeScheduler::Second), scheduler.Now());
    }
    void Second() { ++seconds; }
    Scheduler<SimTime>& scheduler;
    int seconds = 0;
};

TEST(SchedulerTest, AnEventScheduledForNowFromProcessRunsInTheSameCall) {
    Scheduler<SimTime> sim;
    SameTimeScheduler s(sim);
    sim.Schedule(test::Act(&s, &SameTimeScheduler::First), Tick * 3);
    ASSERT_TRUE(sim.Advance());
    sim.Process();
    EXPECT_EQ(1, s.seconds);
    EXPECT_TRUE(sim.Empty());
}

TEST(SchedulerTest, AThrowingEventLeavesTheOthersInPlace) {
    Scheduler<SimTime> sim;
    Recorder r;
    sim.Schedule(r.Action(&Recorder::Throw), SimTime(1));
    sim.Schedule(r.Action(&Recorder::A), SimTime(2));
    ASSERT_TRUE(sim.Advance());
    EXPECT_THROW(sim.Process(), std::runtime_error);
    Drain(sim);
    EXPECT_EQ("!A", r.trail);
}

// One try of an event due `window` from now: before the due time it is not due and does not run,
// after it it is due and runs. A check before the due time counts only when the clock, read
// after it, had still not reached that time (a loaded machine may stall the test past it); the
// result tells whether any such check was made.
bool CheckDueOnlyAfterTheClockPassed(RealDiff window) {
    RtScheduler<RealTime> rt;
    Recorder r;
    const RealTime due = RealTime::Now() + window;
    rt.Schedule(r.Action(&Recorder::A), due);
    bool checkedEarly = false;
    for (;;) {
        const bool isDue = rt.IsDue();
        rt.Process();
        if (!(RealTime::Now() < due)) break;
        EXPECT_FALSE(isDue);
        EXPECT_EQ("", r.trail);
        checkedEarly = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (r.trail.empty()) {
        EXPECT_TRUE(rt.IsDue());
        rt.Process();
    }
    EXPECT_EQ("A", r.trail);
    EXPECT_TRUE(rt.Empty());
    return checkedEarly;
}

TEST(RtSchedulerTest, IsDueOnlyOnceTheClockHasPassed) {
    // Wider windows only when the machine was too slow to look inside a narrower one.
    bool checkedEarly = false;
    for (int ms : {20, 200, 2000}) {
        checkedEarly = CheckDueOnlyAfterTheClockPassed(MSec * ms);
        if (checkedEarly) break;
    }
    EXPECT_TRUE(checkedEarly);
}

// Schedules a zero-delay action from inside a delta cycle.
struct ZeroChain : EventHandler {
    explicit ZeroChain(ZeroScheduler& z) : zero(z) {}
    void First() {
        trail += '1';
        zero.Schedule(test::Act(this, &ZeroChain::Second));
    }
    void Second() { trail += '2'; }
    void Throw() {
        trail += '!';
        throw std::runtime_error("zero");
    }
    void ClearQueue() {
        trail += 'c';
        zero.Clear();
    }
    ActionFunction Do(void (ZeroChain::*m)()) { return test::Act(this, m); }
    ZeroScheduler& zero;
    std::string trail;
};

TEST(ZeroSchedulerTest, ActionsRunOneCycleAfterTheyArrive) {
    ZeroScheduler zero(16);
    ZeroChain z(zero);
    zero.Schedule(
        z.Do(&ZeroChain::First));  // between cycles: moved by the first, run by the second
    zero.Process();
    EXPECT_EQ("", z.trail);
    EXPECT_FALSE(zero.Empty());
    zero.Process();
    EXPECT_EQ("1", z.trail);  // Second was scheduled during the cycle
    zero.Process();
    EXPECT_EQ("12", z.trail);
    EXPECT_TRUE(zero.Empty());
}

TEST(ZeroSchedulerTest, AfterAnExceptionTheCycleGoesOnBehindTheThrower) {
    ZeroScheduler zero(16);
    ZeroChain z(zero);
    zero.Schedule(z.Do(&ZeroChain::Second));
    zero.Schedule(z.Do(&ZeroChain::Throw));
    zero.Schedule(z.Do(&ZeroChain::Second));
    zero.Process();
    EXPECT_THROW(zero.Process(), std::runtime_error);
    EXPECT_FALSE(zero.Empty());
    zero.Process();
    EXPECT_EQ("2!2", z.trail);
    EXPECT_TRUE(zero.Empty());
}

TEST(ZeroSchedulerTest, ClearFromARunningActionEndsTheCycle) {
    ZeroScheduler zero(16);
    ZeroChain z(zero);
    zero.Schedule(z.Do(&ZeroChain::ClearQueue));
    zero.Schedule(z.Do(&ZeroChain::First));
    zero.Process();
    zero.Process();
    EXPECT_EQ("c", z.trail);
    EXPECT_TRUE(zero.Empty());
    zero.Process();
    EXPECT_EQ("c", z.trail);
}

// From inside a cycle, schedules actions on the draining thread (B) and from another thread (C).
struct Burst : EventHandler {
    static constexpr int kOwn = 40;
    static constexpr int kOther = 10;
    Burst(ZeroScheduler& z, Recorder& r) : zero(z), recorder(r) {}
    void Spawn() {
        for (int i = 0; i < kOwn; ++i) zero.Schedule(recorder.Action(&Recorder::B));
        std::thread other([this] {
            for (int i = 0; i < kOther; ++i) zero.Schedule(recorder.Action(&Recorder::C));
        });
        other.join();
    }
    ZeroScheduler& zero;
    Recorder& recorder;
};

// The queue's buffers grow inside a cycle (what the draining thread schedules) and at its end
// (what came from other threads); whatever room they start with, every action runs once, in the
// cycle after it arrived, those from other threads before the cycle's own.
TEST(ZeroSchedulerTest, BuffersGrowWithoutLosingOrReorderingActions) {
    GetSimulator();  // with a simulator, the draining thread schedules without the lock
    for (unsigned room : {0u, 1u, 16u}) {
        SCOPED_TRACE(room);
        ZeroScheduler zero(room);
        Recorder r;
        Burst burst(zero, r);
        zero.Schedule(test::Act(&burst, &Burst::Spawn));
        for (int i = 0; i < 40; ++i) zero.Schedule(r.Action(&Recorder::A));
        zero.Process();  // takes them in
        zero.Process();  // runs them; the burst's actions arrive
        EXPECT_EQ(std::string(40, 'A'), r.trail);
        zero.Process();
        EXPECT_EQ(
            std::string(40, 'A') + std::string(Burst::kOther, 'C') + std::string(Burst::kOwn, 'B'),
            r.trail);
        EXPECT_TRUE(zero.Empty());
    }
}

// Counts the runs of its two actions, one for each queue.
struct Counter : EventHandler {
    void Zero() { ++zero; }
    void Timed() { ++timed; }
    int zero = 0;
    int timed = 0;
};

// Cycles run while another thread schedules; once it has scheduled everything, two more cycles
// and a drain of the heap must have run every action. A lost action fails here, naming the
// queue that lost it, instead of leaving a loop waiting for a count that never comes.
TEST(ZeroSchedulerTest, OtherThreadsScheduleWhileCyclesRun) {
    ZeroScheduler zero(16);
    Scheduler<SimTime> sim;
    Counter c;
    constexpr int kEach = 5000;
    std::atomic<bool> produced{false};
    std::thread producer([&] {
        for (int i = 0; i < kEach; ++i) {
            zero.Schedule(test::Act(&c, &Counter::Zero));
            sim.Schedule(test::Act(&c, &Counter::Timed), SimTime(i % 7));
        }
        produced = true;
    });
    const auto cap = std::chrono::steady_clock::now() + test::kHangCap;
    while (!produced.load() && std::chrono::steady_clock::now() < cap) {
        zero.Process();
        if (sim.Advance()) sim.Process();
    }
    producer.join();
    zero.Process();  // takes in the last of them
    zero.Process();  // and runs them
    Drain(sim);
    EXPECT_EQ(kEach, c.zero) << "zero-delay actions lost";
    EXPECT_EQ(kEach, c.timed) << "timed events lost";
    EXPECT_TRUE(zero.Empty());
    EXPECT_TRUE(sim.Empty());
}

}  // namespace
}  // namespace ORN
