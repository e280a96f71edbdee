// The step line's reduction to pixel columns, against a direct computation over every sample, and
// the value a cursor shows.

#include "tools/tracer/core/step_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace QN::tracer {
namespace {

using Samples = util::TraceSamples;

// The levels are built from trace.samples, not from the parameter, because the parameter has been
// moved into the trace by then.
Trace MakeTrace(Samples samples) {
    Trace trace{"t", std::move(samples), {}};
    trace.levels = MinMaxLevels(trace.samples);
    return trace;
}

// Drops a point equal to the one before it. Direct therefore lists no repeats, and the sizes
// compared below hold ReduceSteps to the same rule.
void Add(std::vector<PlotPoint>& points, PlotPoint p) {
    if (points.empty() || !(points.back() == p)) points.push_back(p);
}

// Every sample looked at in turn: which column it falls in by the column edges, each column's
// lowest and highest finite value by a plain scan.
std::vector<PlotPoint> Direct(const Samples& samples, const TimeWindow& w) {
    // Column c covers times from its start up to the next start. upper_bound minus one picks the
    // last start at or before t. If the starts are 0,2,4,6,8, a sample at 4 finds upper_bound at
    // index 3 and goes in column 2, and one at the last time goes in column 4.
    std::vector<double> edges;
    for (int c = 0; c < w.columns; ++c) edges.push_back(w.ColumnStart(c));
    std::vector<std::vector<std::size_t>> columns(static_cast<std::size_t>(w.columns));
    std::optional<double> held;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = samples[i].first;
        // Samples before the window only set the held value. With samples in time order, the
        // latest one before the window wins.
        if (t < w.first) held = samples[i].second;
        // A sample at exactly w.last is kept. Only later ones are skipped.
        if (t < w.first || t > w.last) continue;
        const auto c = std::upper_bound(edges.begin(), edges.end(), t) - edges.begin() - 1;
        columns[static_cast<std::size_t>(c)].push_back(i);
    }
    std::vector<PlotPoint> points;
    // The value held into the window starts the line at the window's first time.
    if (held) Add(points, {w.first, *held});
    for (const auto& in : columns) {
        if (in.empty()) continue;
        const double t = samples[in.front()].first;
        // The held value runs level to the column's first sample time before the line steps.
        if (held) Add(points, {t, *held});
        // Only finite values set the column's extremes. If none are finite, low stays +inf above
        // high at -inf, and no extreme points are added.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (std::size_t i : in) {
            const double v = samples[i].second;
            if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
        }
        if (low <= high) {
            Add(points, {t, low});
            Add(points, {t, high});
        }
        // The column's last sample is held on, even NaN or an infinity. Every point of a column
        // shares the time of its first sample.
        held = samples[in.back()].second;
        Add(points, {t, *held});
    }
    // The last held value runs on to the window's end.
    if (held) Add(points, {w.last, *held});
    return points;
}

struct Case {
    const char* what;
    Samples samples;
    TimeWindow window;
};

// NaN is checked with isnan, since NaN never compares equal. The times are still compared exactly.
TEST(StepReduction, MatchesTheDirectComputation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"no samples", {}, {0, 10, 10}},
        {"one sample inside", {{5, 3}}, {0, 10, 10}},
        {"one sample before the window holds through it", {{2, 7}}, {10, 20, 5}},
        {"one sample after the window: nothing", {{30, 7}}, {10, 20, 5}},
        {"samples on column edges", {{0, 1}, {2, 2}, {4, 3}, {6, 4}, {8, 5}}, {0, 10, 5}},
        {"a sample just before an edge", {{1, 1}, {2, 2}, {3, 3}}, {0, 4, 2}},
        {"a sample at the window's last time", {{0, 1}, {10, 9}}, {0, 10, 5}},
        {"a sample at the window's first time", {{0, 1}, {10, 2}, {20, 3}}, {10, 20, 4}},
        {"equal times", {{3, 1}, {3, 5}, {3, -2}, {3, 4}, {7, 0}}, {0, 10, 10}},
        {"many samples in one column", {{1, 0}, {2, 9}, {3, -9}, {4, 1}, {20, 2}}, {0, 40, 2}},
        {"fewer columns than the window's ticks", {{1, 1}, {2, 2}, {5, 5}, {9, 1}}, {0, 9, 4}},
        {"a window between ticks", {{1, 1}, {2, 2}, {3, 3}}, {1.25, 2.75, 3}},
        {"values that are not finite", {{1, nan}, {2, inf}, {3, 2}, {4, -inf}, {9, 1}}, {0, 10, 2}},
    };
    for (const Case& c : cases) {
        const auto got = ReduceSteps(MakeTrace(c.samples), c.window);
        const auto want = Direct(c.samples, c.window);
        // Sizes are checked apart, and the loop runs to the shorter length, so a length mismatch
        // still shows where the points part.
        EXPECT_EQ(got.size(), want.size()) << c.what;
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
            EXPECT_EQ(got[i].time, want[i].time) << c.what << " point " << i;
            if (std::isnan(want[i].value)) {
                EXPECT_TRUE(std::isnan(got[i].value)) << c.what << " point " << i;
            } else {
                EXPECT_EQ(got[i].value, want[i].value) << c.what << " point " << i;
            }
        }
    }
}

// Long traces, where the levels do the work: every zoom from the whole trace down to a few
// samples, at random places, and column counts that do and do not divide the span.
TEST(StepReduction, LongTracesMatchAtEveryZoom) {
    std::mt19937 random(7);
    Samples samples;
    std::uint32_t t = 0;
    for (int i = 0; i < 20000; ++i) {
        // Steps of 0 to 2 put repeated times in the trace. The values are whole numbers from -1000
        // to 1000, so they compare exactly.
        t += random() % 3;  // repeated times too
        samples.emplace_back(t, static_cast<double>(static_cast<int>(random() % 2001) - 1000));
    }
    const Trace trace = MakeTrace(samples);
    // The span shrinks by a third each time, from the whole trace down to 4 ticks. Windows may
    // start up to a quarter span before the first sample, and floor and ceil keep their bounds on
    // whole ticks.
    for (double span = t; span >= 4; span /= 3) {
        for (int columns : {1, 7, 640, 1920}) {
            const double first = std::uniform_real_distribution<double>(-span / 4, t)(random);
            const TimeWindow window{std::floor(first), std::floor(first) + std::ceil(span),
                                    columns};
            // Every value here is finite, so the point lists can be compared whole.
            EXPECT_EQ(ReduceSteps(trace, window), Direct(samples, window))
                << "span " << span << " columns " << columns << " from " << window.first;
        }
    }
}

// The traces of a plot reduced together give each trace its own line, whether the view holds
// samples enough to share the traces among threads or few.
TEST(StepReduction, TracesReducedTogetherGiveEachItsOwnLine) {
    std::mt19937 random(11);
    std::vector<Trace> traces;
    for (int k = 0; k < 8; ++k) {
        Samples samples;
        std::uint32_t t = 0;
        // Traces of different lengths and rates, and an empty one.
        for (int i = 0; k < 7 && i < 5000 + 9000 * k; ++i) {
            t += 1 + static_cast<std::uint32_t>(random() % (k + 2));
            samples.emplace_back(t, static_cast<double>(random() % 1000) - k * 100);
        }
        traces.push_back(MakeTrace(samples));
    }
    std::vector<const Trace*> all;
    for (const Trace& trace : traces) all.push_back(&trace);
    // The wide window holds almost every sample, while the narrow one holds few, so the two ways
    // of sharing the work are both tried.
    for (const TimeWindow& window : {TimeWindow{0, 1e6, 1920}, TimeWindow{1000, 1400, 300}}) {
        // The output already holds two reductions of other traces in another window.
        // ReduceColumnsOfEach must resize it and overwrite them, with nothing stale or appended
        // left over.
        std::vector<StepColumns> together(2);  // used before, by other traces
        ReduceColumnsOfEach({all[3], all[5]}, {0, 50, 7}, together);
        ReduceColumnsOfEach(all, window, together);
        ASSERT_EQ(together.size(), traces.size());
        for (std::size_t k = 0; k < traces.size(); ++k) {
            StepColumns alone;
            ReduceColumns(traces[k], window, alone);
            EXPECT_EQ(together[k].held, alone.held) << "trace " << k << " from " << window.first;
            EXPECT_EQ(together[k].columns, alone.columns)
                << "trace " << k << " from " << window.first;
        }
    }
}

// Range over [a, b) must match a plain scan that skips the NaN at index 777.
TEST(MinMaxLevels, RangesOfEveryLengthAndPlace) {
    std::mt19937 random(3);
    Samples samples;
    for (std::uint32_t i = 0; i < 5000; ++i)
        samples.emplace_back(i, i == 777 ? std::numeric_limits<double>::quiet_NaN()
                                         : std::uniform_real_distribution<double>(-1, 1)(random));
    const MinMaxLevels levels(samples);
    for (int n = 0; n < 3000; ++n) {
        // Drawn up to the size, so empty ranges and ranges reaching the end both come up.
        std::size_t a = random() % (samples.size() + 1), b = random() % (samples.size() + 1);
        constexpr std::size_t block = MinMaxLevels::kBlock;
        // For one draw in five, a is cut to a multiple of kBlock squared and b to a multiple of
        // kBlock, so range ends fall on level boundaries.
        if (n % 5 == 0) a = a / (block * block) * block * block, b = b / block * block;  // edges
        if (a > b) std::swap(a, b);
        // The starting values lie outside [-1, 1), so any sample replaces them. An empty or
        // NaN-only range leaves low above high, which must match !Valid().
        double low = 2, high = -2;
        for (std::size_t i = a; i < b; ++i)
            if (!std::isnan(samples[i].second))
                low = std::min(low, samples[i].second), high = std::max(high, samples[i].second);
        const ValueRange range = levels.Range(samples, a, b);
        EXPECT_EQ(range.Valid(), low <= high) << a << ".." << b;
        if (low <= high) {
            EXPECT_EQ(range.low, low) << a << ".." << b;
            EXPECT_EQ(range.high, high) << a << ".." << b;
        }
    }
}

// SampleAt gives the index of the last sample with time at or before the given time, or nothing
// before the first sample. ValueAt must agree with it.
TEST(CursorLookup, TheLastSampleAtOrBeforeTheTime) {
    const Samples samples = {{2, 10}, {5, 20}, {5, 21}, {5, 22}, {9, 30}};
    struct Row {
        double time;
        std::optional<std::size_t> index;
    };
    const std::vector<Row> rows = {{0, std::nullopt},
                                   {1.99, std::nullopt},
                                   {2, 0},
                                   {4.5, 0},
                                   {5, 3},  // of equal times, the last one holds
                                   {8.9, 3},
                                   {9, 4},
                                   {1e12, 4},
                                   {-1, std::nullopt}};
    for (const Row& row : rows) {
        EXPECT_EQ(SampleAt(samples, row.time), row.index) << row.time;
        const auto value = ValueAt(samples, row.time);
        EXPECT_EQ(value.has_value(), row.index.has_value()) << row.time;
        if (value && row.index) {
            EXPECT_EQ(*value, samples[*row.index].second) << row.time;
        }
    }
    // No samples means no index, whatever the time.
    EXPECT_EQ(SampleAt({}, 3), std::nullopt);
}

TEST(CursorLookup, ACursorStepsToTheNeighbouringSampleTimeOfAnyTrace) {
    const Samples a = {{2, 1}, {5, 2}, {5, 3}, {9, 4}};
    const Samples b = {{4, 1}, {9, 2}, {12, 3}};
    const Samples none;
    const std::vector<const util::TraceSamples*> traces = {&a, &b, &none};
    struct Row {
        double from;
        bool forward;
        std::optional<double> to;
    };
    const std::vector<Row> rows = {{0, true, 2},     {2, true, 4},   {4, true, 5},
                                   {5, true, 9},     {9, true, 12},  {12, true, std::nullopt},
                                   {4.5, true, 5},   {12, false, 9}, {9, false, 5},
                                   {5, false, 4},    {4, false, 2},  {2, false, std::nullopt},
                                   {100, false, 12}, {-1, true, 2}};
    for (const Row& row : rows)
        EXPECT_EQ(NeighbourSampleTime(traces, row.from, row.forward), row.to)
            << row.from << (row.forward ? " forward" : " backward");
    // No traces means no neighbouring time.
    EXPECT_EQ(NeighbourSampleTime({}, 3, true), std::nullopt);
}

}  // namespace
}  // namespace QN::tracer
