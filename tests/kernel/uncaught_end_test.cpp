// A model that fails keeps its run up to the failure: an exception that nothing catches ends the
// program by std::terminate, still with its trace file written and its log flushed, and with a
// line on standard error that names the exception; a clock that reaches the last tick of simulated
// time ends the run there, and the program goes on to its normal end. Each case runs in a child
// process with its own time-out.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "kernel/orn.h"
#include "support/temp_folder.h"
#include "util/trace_reader.h"

namespace ORN {
namespace {

constexpr unsigned kTicks = 50;  // the clock's ticks up to its failure
constexpr unsigned kTop = 4294967295u;

// How the model comes to its end.
enum class Failure {
    ActionThrows,             // a scheduled action throws a std::exception, which leaves Run
    ActionThrowsAnInt,        // the same with a thrown int
    FiberInNoexcept,          // a fiber's action throws inside a noexcept function
    KernelThreadNoexcept,     // the same in a kernel thread, beside the step that waits for it
    ClockReachesTheLastTick,  // a clock whose next tick would pass the last tick
};

[[gnu::noinline]] void Fail() { throw std::runtime_error("tick 50 failed"); }
void FailInsideNoexcept() noexcept { Fail(); }

struct Clock : Module {
    explicit Clock(Failure how) : Module("clock"), failure(how) {
        if (how == Failure::FiberInNoexcept) MakeFiber(&Clock::Waits);
        else if (how == Failure::KernelThreadNoexcept) MakeThread(&Clock::Waits);
        else if (how == Failure::ClockReachesTheLastTick)
            GetSimulator().Schedule(
                ActionFunction(this, static_cast<ActionFunction::Member>(&Clock::Ticks)),
                SimTime(kTop - kTicks + 1));
        else Schedule(&Clock::Ticks, Tick * 1);
    }
    // One sample in the trace and one line in the log a tick.
    void Note() {
        ++ticks;
        GetTraceFile().Add("clock.ticks", GetSimTime(), ticks);
        Log() << "tick " << ticks << "\n";
    }
    void Ticks() {
        Note();
        if (ticks == kTicks && failure == Failure::ActionThrows) Fail();
        if (ticks == kTicks && failure == Failure::ActionThrowsAnInt) throw 42;
        Schedule(&Clock::Ticks, Tick * 1);
    }
    void Waits() {
        Wait(Tick * 1);
        Note();
        if (ticks == kTicks) FailInsideNoexcept();
    }

    Failure failure;
    unsigned ticks = 0;
};

// A thread of the child whose frames catch nothing, as a main without a handler: an exception
// that leaves the body reaches std::terminate without any unwinding, as in a program that calls
// Run from its main. It uses the kernel first, so it is the simulator's thread.
void* RunBody(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}

void RunWithNothingToCatch(const std::function<void()>& body) {
    pthread_t thread;
    ORN_CHILD_CHECK(
        pthread_create(&thread, nullptr, &RunBody, const_cast<std::function<void()>*>(&body)) == 0);
    pthread_join(thread, nullptr);
}

struct EndCase {
    const char* name;
    Failure failure;
    // What the child ends with: SIGABRT, or 0 for a normal exit.
    int signal;
    // What standard error says.
    const char* said;
};

void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class FailedRunTest : public testing::TestWithParam<EndCase> {};

TEST_P(FailedRunTest, KeepsTheTraceAndLogUpToTheFailureAndSaysWhy) {
    const EndCase& row = GetParam();
    QN::testing::TempFolder folder;
    const std::string trace = folder / "run.trace";
    const std::string log = folder / "run.log";
    const test::ChildOutcome outcome = test::RunInChild([&] {
        RunWithNothingToCatch([&] {
            SetLog(log);
            SetTraceFile(trace);
            [[maybe_unused]] static Clock* const clock = new Clock(row.failure);  // kept to the end
            // Limited in real time too: a run limited by its queues alone might end while the
            // kernel thread is between its waits.
            ORN::Run(Tick * kTop, Sec * 600);
            Close();
            std::exit(0);  // the trace file and the log are written on the way out
        });
    });
    if (row.signal != 0) EXPECT_TRUE(outcome.EndedBySignal(row.signal)) << outcome.Describe();
    else EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    EXPECT_NE(outcome.err.find(row.said), std::string::npos) << outcome.Describe();

    std::map<std::string, QN::util::TraceSamples> traces;
    ASSERT_NO_THROW(traces = QN::util::ReadTraceFile(trace));
    const QN::util::TraceSamples& samples = traces["clock.ticks"];
    ASSERT_EQ(samples.size(), kTicks);
    const unsigned first = row.failure == Failure::ClockReachesTheLastTick ? kTop - kTicks + 1 : 1;
    for (unsigned i = 0; i < kTicks; ++i) {
        EXPECT_EQ(samples[i].first, first + i) << i;
        EXPECT_EQ(samples[i].second, i + 1.0) << i;
    }
    const std::string text = QN::testing::ReadFileBytes(log);
    EXPECT_NE(text.find("tick 49\ntick 50\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRunTest,
    testing::Values(
        EndCase{"ActionThrows", Failure::ActionThrows, SIGABRT,
                "orn: the run ended at simulated time 50 by an exception that nothing caught: "
                "std::runtime_error: tick 50 failed\n"},
        EndCase{"ActionThrowsAnInt", Failure::ActionThrowsAnInt, SIGABRT,
                "exception that nothing caught: int: 42\n"},
        EndCase{"FiberInNoexcept", Failure::FiberInNoexcept, SIGABRT,
                "orn: the run ended at simulated time 50 by an exception that nothing caught: "
                "std::runtime_error: tick 50 failed\n"},
        EndCase{"KernelThreadInNoexcept", Failure::KernelThreadNoexcept, SIGABRT,
                "orn: the run ended at simulated time 50 by an exception that nothing caught: "
                "std::runtime_error: tick 50 failed\n"},
        EndCase{"ClockReachesTheLastTick", Failure::ClockReachesTheLastTick, 0,
                "orn: the run ends here: Simulator: a delay of 1 ticks from simulated time "
                "4294967295 for module \"clock\" would pass 4294967295, the last tick"}),
    [](const testing::TestParamInfo<EndCase>& row) { return row.param.name; });

}  // namespace
}  // namespace ORN
