// Close called from where the simulator's work runs: inside a fiber, and from other threads while
// the simulator thread steps. Every test uses the process's one simulator; each runs in a
// process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using namespace std::chrono_literals;
using test::Act;

// ---- Close inside a fiber.

enum class ClosesIn {
    FirstOfTheCycle,   // resumed by the delta cycle itself
    SecondOfTheCycle,  // reached by the hand-over from the first fiber's wait
    AfterATimedWait,   // resumed by a wake-up from the simulated-time queue
};
enum class Afterwards { Returns, Waits };

struct FiberClose {
    ClosesIn where;
    Afterwards then;
};

// Three fibers; the closing one closes on its second pass, then returns or waits.
struct ClosingFibers : EventHandler {
    FiberClose how{};
    std::vector<std::string> trail;
    int passes[3] = {0, 0, 0};

    void Pass(int index) {
        const std::string name = "F" + std::to_string(index + 1);
        trail.push_back(name + "#" + std::to_string(++passes[index]));
        if (passes[index] != 2) return;
        // Timed: the closer wakes at 3, the others would at 10 (but the close comes first).
        if (how.where == ClosesIn::AfterATimedWait) Wait(SimDiff(index == Closer() ? 3 : 10));
        if (index != Closer()) return;
        GetSimulator().Close();
        trail.push_back(name + " closed");
        if (how.then == Afterwards::Waits) {
            Wait(SimDiff(0));
            trail.push_back(name + " woke");  // never: the wait ends the fiber
        }
    }
    int Closer() const { return how.where == ClosesIn::SecondOfTheCycle ? 1 : 0; }
    void F1() { Pass(0); }
    void F2() { Pass(1); }
    void F3() { Pass(2); }
};

class FiberCloseTest : public testing::TestWithParam<FiberClose> {};

TEST_P(FiberCloseTest, EndsTheCallingFiberAndFinishesOnTheSimulatorsStack) {
    test::CapturedLog log;
    Simulator& sim = GetSimulator();
    ClosingFibers m;
    m.how = GetParam();
    for (auto f : {&ClosingFibers::F1, &ClosingFibers::F2, &ClosingFibers::F3})
        sim.MakeFiber(Act(&m, f), 64 * 1024);
    for (int i = 0; i < 8; ++i) sim.Step();
    std::vector<std::string> expected;
    switch (m.how.where) {
        case ClosesIn::FirstOfTheCycle:
            expected = {"F1#1", "F2#1", "F3#1", "F1#2", "F1 closed"};
            break;
        case ClosesIn::AfterATimedWait:
            expected = {"F1#1", "F2#1", "F3#1", "F1#2", "F2#2", "F3#2", "F1 closed"};
            break;
        case ClosesIn::SecondOfTheCycle:
            expected = {"F1#1", "F2#1", "F3#1", "F1#2", "F2#2", "F2 closed"};
            break;
    }
    EXPECT_EQ(m.trail, expected);
    EXPECT_EQ(log.Text(), "");
    sim.Run();  // nothing is left to run
    EXPECT_EQ(m.trail, expected);
}

std::string FiberCloseName(const testing::TestParamInfo<FiberClose>& row) {
    const char* const where[] = {"FirstOfTheCycle", "SecondOfTheCycle", "AfterATimedWait"};
    return std::string(where[static_cast<int>(row.param.where)]) +
           (row.param.then == Afterwards::Waits ? "ThenWaits" : "ThenReturns");
}

void PrintTo(const FiberClose& row, std::ostream* out) {
    *out << FiberCloseName(testing::TestParamInfo<FiberClose>(row, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, FiberCloseTest,
                         testing::Values(FiberClose{ClosesIn::FirstOfTheCycle, Afterwards::Returns},
                                         FiberClose{ClosesIn::FirstOfTheCycle, Afterwards::Waits},
                                         FiberClose{ClosesIn::SecondOfTheCycle,
                                                    Afterwards::Returns},
                                         FiberClose{ClosesIn::SecondOfTheCycle, Afterwards::Waits},
                                         FiberClose{ClosesIn::AfterATimedWait, Afterwards::Returns},
                                         FiberClose{ClosesIn::AfterATimedWait, Afterwards::Waits}),
                         FiberCloseName);

// ---- Close from another thread while the simulator thread steps.

enum class Closer { PoolWorker, KernelThread, OtherThread };

// Keeps every queue busy: a timed chain, each link of which adds the next, a zero-delay action
// and a job for the pool; and counts what runs. The close drops the chain, so the count stops.
struct BusyModel : EventHandler {
    Event closeOnWorker;
    std::atomic<long> runs{0};
    std::atomic<bool> closeReturned{false};
    std::atomic<bool> kernelThreadGoes{false};

    void Zero() { runs++; }
    void Timed() {
        runs++;
        Schedule(&BusyModel::Timed, SimDiff(1));
        Schedule(&BusyModel::Zero, SimDiff(0));
        GetSimulator().Enqueue(Act(this, &BusyModel::Job));
    }
    void Job() { runs++; }
    void CloseHere() {
        GetSimulator().Close();
        closeReturned = true;
    }
    void KernelThread() {
        while (!kernelThreadGoes.load()) Wait(SimDiff(0));
        CloseHere();
        Wait(SimDiff(0));  // ends the thread once the close has stopped it
    }
};

class CloseFromOtherThreadTest : public testing::TestWithParam<Closer> {};

TEST_P(CloseFromOtherThreadTest, TheSteppingThreadClosesAndNothingRunsAfterwards) {
    test::CapturedLog log;
    Simulator& sim = GetSimulator();
    BusyModel m;
    m.closeOnWorker.BindAsync(Act(&m, &BusyModel::CloseHere));
    sim.MakeThread(Act(&m, &BusyModel::KernelThread), 0);
    sim.Run(SimDiff(0));
    m.Schedule(&BusyModel::Timed, SimDiff(1));
    const auto busyBy = std::chrono::steady_clock::now() + test::kHangCap;
    while (m.runs.load() < 30 && std::chrono::steady_clock::now() < busyBy) sim.Step();
    ASSERT_GE(m.runs.load(), 30);

    std::thread other;
    switch (GetParam()) {
        case Closer::PoolWorker: m.closeOnWorker(); break;
        case Closer::KernelThread: m.kernelThreadGoes = true; break;
        case Closer::OtherThread: other = std::thread([&] { m.CloseHere(); }); break;
    }
    const auto end = std::chrono::steady_clock::now() + test::kHangCap;
    while (!m.closeReturned.load() && std::chrono::steady_clock::now() < end) sim.Step();
    ASSERT_TRUE(m.closeReturned.load());
    if (other.joinable()) other.join();
    // A worker or kernel thread may have left the close to this thread's current step; another
    // thread waited for it. Either way the close is done after one more step.
    sim.Step();
    const long runsAfterClose = m.runs.load();
    for (int i = 0; i < 20; ++i) sim.Step();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(m.runs.load(), runsAfterClose);
    EXPECT_EQ(log.Text(), "");
}

std::string CloserName(const testing::TestParamInfo<Closer>& row) {
    const char* const names[] = {"PoolWorker", "KernelThread", "OtherThread"};
    return names[static_cast<int>(row.param)];
}

void PrintTo(Closer closer, std::ostream* out) {
    *out << CloserName(testing::TestParamInfo<Closer>(closer, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseFromOtherThreadTest,
                         testing::Values(Closer::PoolWorker, Closer::KernelThread,
                                         Closer::OtherThread),
                         CloserName);

}  // namespace
}  // namespace ORN
