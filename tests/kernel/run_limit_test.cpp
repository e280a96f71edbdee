// A run limited in simulated time, near the last tick a 32-bit count holds: a span that ends at
// or before it runs exactly that span, measured from the run's start; one that would pass it is
// refused with a message naming the span and the time, instead of running nothing in silence.
// Each test runs in a process of its own (one simulator a process).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace ORN
