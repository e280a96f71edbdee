// A run limited in simulated time, near the last tick a 32-bit count holds: a span that ends at
// or before it runs exactly that span, measured from the run's start; one that would pass it is
// refused with a message naming the span and the time, instead of running nothing in silence.
// Each test runs in a process of its own (one simulator a process).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

constexpr unsigned kTop = 4294967295u;

// Ticks every tick from its first event on, up to the top (a tick past it would run at once, in
// the same step, for ever).
struct Clock : EventHandler {
    unsigned ticks = 0;
    void Tick() {
        ++ticks;
        if (GetSimulator().CurrentSimTime().Get() != kTop) Schedule(&Clock::Tick, SimDiff(1));
    }
};

enum class Limit { SimulatedOnly, BothClocks };

struct SpanCase {
    const char* name;
    unsigned start;  // the simulated time when the run begins
    unsigned span;
    Limit limit;
    bool refused;
};

void PrintTo(const SpanCase& row, std::ostream* out) { *out << row.name; }

class LimitedRunNearTheTopTest : public testing::TestWithParam<SpanCase> {};

TEST_P(LimitedRunNearTheTopTest, RunsExactlyItsSpanOrIsRefused) {
    const SpanCase& row = GetParam();
    Simulator& sim = GetSimulator();
    Clock clock;
    sim.Schedule(ActionFunction(&clock, static_cast<ActionFunction::Member>(&Clock::Tick)),
                 SimTime(row.start));
    while (sim.CurrentSimTime().Get() != row.start) sim.Step();
    const unsigned ticksBefore = clock.ticks;

    auto run = [&] {
        if (row.limit == Limit::SimulatedOnly) sim.Run(SimDiff(row.span));
        else sim.Run(SimDiff(row.span), Sec * 30);
    };
    if (row.refused) {
        try {
            run();
            ADD_FAILURE() << "the run was not refused";
        } catch (const std::out_of_range& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::to_string(row.span) + " ticks"), std::string::npos) << what;
            EXPECT_NE(what.find(std::to_string(row.start)), std::string::npos) << what;
        }
        EXPECT_EQ(sim.CurrentSimTime().Get(), row.start);
        EXPECT_EQ(clock.ticks, ticksBefore);
    } else {
        run();
        EXPECT_EQ(sim.CurrentSimTime().Get(), row.start + row.span);
        EXPECT_EQ(clock.ticks - ticksBefore, row.span);
    }
    sim.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitedRunNearTheTopTest,
    testing::Values(SpanCase{"FarFromTheTop", 1000, 10, Limit::SimulatedOnly, false},
                    SpanCase{"EndingAtTheTop", kTop - 10, 10, Limit::SimulatedOnly, false},
                    SpanCase{"BothClocksEndingAtTheTop", kTop - 10, 10, Limit::BothClocks, false},
                    SpanCase{"NoSpanAtTheTop", kTop, 0, Limit::SimulatedOnly, false},
                    SpanCase{"PassingTheTop", kTop - 10, 100, Limit::SimulatedOnly, true},
                    SpanCase{"BothClocksPassingTheTop", kTop - 10, 100, Limit::BothClocks, true},
                    SpanCase{"OneTickPastTheTop", kTop, 1, Limit::SimulatedOnly, true},
                    SpanCase{"TheWholeCountFromOne", 1, kTop, Limit::SimulatedOnly, true}),
    [](const testing::TestParamInfo<SpanCase>& row) { return row.param.name; });

// A clock that knows nothing of the top and asks for its next tick every tick, in each of the
// ways a model asks for a later tick: a bare action that schedules itself, a signal whose handler
// sets it again a tick later, a fiber that waits a tick. At the top that next tick would pass the
// last tick.
enum class ClockKind { Action, Signal, Fiber };

constexpr unsigned kClockStart = 0xFFFFFF00u;

struct EndlessClock : Module {
    explicit EndlessClock(ClockKind how) : Module("clock"), kind(how) {
        if (how == ClockKind::Signal) {
            level.Bind(Own(&EndlessClock::Flip));
            level.Set(true, SimTime(kClockStart));
        } else if (how == ClockKind::Fiber) {
            GetSimulator().MakeFiber(Own(&EndlessClock::Ticking), 0);
        } else {
            GetSimulator().Schedule(Own(&EndlessClock::OnTick), SimTime(kClockStart));
        }
    }
    template <class M>
    ActionFunction Own(M member) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(member));
    }
    void OnTick() {
        ++ticks;
        Schedule(&EndlessClock::OnTick, Tick * 1);
    }
    void Flip() {
        ++ticks;
        level.Set(!level.Read(), Tick * 1);
    }
    void Ticking() {
        Wait(SimDiff(kClockStart - GetSimulator().CurrentSimTime().Get()));
        for (;;) {
            ++ticks;
            Wait(Tick * 1);
        }
    }

    ClockKind kind;
    unsigned ticks = 0;
    // Every change fires it: the handler sees each tick, whichever way the level goes.
    Signal<bool, Event, std::not_equal_to<bool>> level{false};
};

enum class RunKind { Span, SpanAndRealTime, Unlimited };

struct TopCase {
    const char* name;
    ClockKind clock;
    RunKind run;
    unsigned span;  // for the limited runs: from kClockStart up to the last tick
};

void PrintTo(const TopCase& row, std::ostream* out) { *out << row.name; }

class RunAtTheTopTest : public testing::TestWithParam<TopCase> {};

// Each run reaches the top with exactly the ticks up to it and returns there; the tick that
// would pass the top is refused with a report in the log that names the clock. Whatever the
// clock is made of, the run ends there: the refusal of a bare action's tick leaves the step but
// not the Run. Runs in a child with a time-out of its own, since a run at the top that does not
// end is the fault looked for.
TEST_P(RunAtTheTopTest, EndsAtTheLastTickWithItsTicksRunExactly) {
    const TopCase row = GetParam();
    const test::ChildOutcome outcome = test::RunInChild([&] {
        test::CapturedLog log;
        Simulator& sim = GetSimulator();
        EndlessClock clock(row.clock);
        while (clock.ticks == 0) sim.Step();
        ORN_CHILD_CHECK(sim.CurrentSimTime().Get() == kClockStart);
        if (row.run == RunKind::Span) sim.Run(SimDiff(row.span));
        else if (row.run == RunKind::SpanAndRealTime) sim.Run(SimDiff(row.span), Sec * 600);
        else sim.Run();
        ORN_CHILD_CHECK(sim.CurrentSimTime().Get() == kTop);
        ORN_CHILD_CHECK(clock.ticks == kTop - kClockStart + 1);
        const std::string text = log.Text();
        ORN_CHILD_CHECK(text.find("Exception in module: clock") != std::string::npos ||
                        text.find("Fiber (") != std::string::npos);
        ORN_CHILD_CHECK(text.find("1 ticks from simulated time 4294967295") != std::string::npos);
        ORN_CHILD_CHECK(text.find("4294967295, the last tick") != std::string::npos);
        sim.Close();
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
}

constexpr unsigned kToTheTop = kTop - kClockStart;  // 0xFF

INSTANTIATE_TEST_SUITE_P(
    Cases, RunAtTheTopTest,
    testing::Values(TopCase{"ActionSpanToTheTop", ClockKind::Action, RunKind::Span, kToTheTop},
                    TopCase{"SignalSpanToTheTop", ClockKind::Signal, RunKind::Span, kToTheTop},
                    TopCase{"FiberSpanToTheTop", ClockKind::Fiber, RunKind::Span, kToTheTop},
                    TopCase{"SignalBothClocksToTheTop", ClockKind::Signal, RunKind::SpanAndRealTime,
                            kToTheTop},
                    TopCase{"ActionUnlimited", ClockKind::Action, RunKind::Unlimited, 0},
                    TopCase{"SignalUnlimited", ClockKind::Signal, RunKind::Unlimited, 0},
                    TopCase{"FiberUnlimited", ClockKind::Fiber, RunKind::Unlimited, 0}),
    [](const testing::TestParamInfo<TopCase>& row) { return row.param.name; });

// Every way to ask for something a delay from now: up to the last tick it is taken, one tick
// more is refused before anything is queued.
TEST(DelayAtTheTopTest, ADelayUpToTheLastTickIsTakenAndOnePastItIsRefused) {
    const test::ChildOutcome outcome = test::RunInChild([] {
        Simulator& sim = GetSimulator();
        test::Recorder r;
        sim.Schedule(r.Action(&test::Recorder::A), SimTime(kTop - 5));
        while (sim.CurrentSimTime().Get() != kTop - 5) sim.Step();
        Signal<int> value{0};
        const std::function<void(SimDiff)> asks[] = {
            [&](SimDiff d) { sim.Schedule(r.Action(&test::Recorder::B), d); },
            [&](SimDiff d) { value.Set(7, d); },
            [&](SimDiff d) { sim.Stop(d); },
        };
        for (const auto& ask : asks) {
            bool refused = false;
            try {
                ask(SimDiff(6));
            } catch (const std::out_of_range& e) {
                refused = std::string(e.what()).find("6 ticks from simulated time 4294967290") !=
                          std::string::npos;
            }
            ORN_CHILD_CHECK(refused);
            ask(SimDiff(5));
        }
        sim.Run(SimDiff(5));
        ORN_CHILD_CHECK(sim.CurrentSimTime().Get() == kTop);
        ORN_CHILD_CHECK(r.trail == "AB");
        ORN_CHILD_CHECK(value.Read() == 7);
        sim.Close();
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
}

}  // namespace
}  // namespace ORN
