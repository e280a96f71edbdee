// The step line in whole pixels, as the plot draws it, against the line through every sample
// drawn at the same width: the same pixels lit, none of them twice.

#include "tools/tracer/core/step_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace QN::tracer {
namespace {

using Samples = util::TraceSamples;
using Pixels = std::multiset<std::pair<int, int>>;

// Every pixel of an upright or level stroke, both ends included, that lies on the plot (rows
// -20 to 80; a stroke to a value far outside goes on for millions of rows).
void Light(Pixels& pixels, int x1, int y1, int x2, int y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        for (int y = std::max(std::min(y1, y2), -20); y <= std::min(std::max(y1, y2), 80); ++y)
            pixels.insert({x, y});
}

// The line through every sample: level from where the line is to the sample's column (at the
// value held), upright there to the sample's value; a stroke to or from a value that is not
// finite is not drawn. Columns by the window's edges, sample after sample.
std::set<std::pair<int, int>> EverySample(const Samples& samples, const TimeWindow& w,
                                          const PixelGrid& grid) {
    std::vector<double> edges;
    for (int c = 0; c < w.columns; ++c) edges.push_back(w.ColumnStart(c));
    Pixels lit;
    std::optional<double> held;
    int x = grid.left;
    const auto stroke = [&](int x1, double v1, int x2, double v2) {
        const auto r1 = grid.Row(v1), r2 = grid.Row(v2);
        if (r1 && r2) Light(lit, x1, *r1, x2, *r2);
    };
    for (const auto& [time, value] : samples) {
        const double t = time;
        if (t < w.first) held = value;
        if (t < w.first || t > w.last) continue;
        const int column =
            static_cast<int>(std::upper_bound(edges.begin(), edges.end(), t) - edges.begin() - 1);
        if (held) {
            stroke(x, *held, grid.left + column, *held);
            stroke(grid.left + column, *held, grid.left + column, value);
        }
        x = grid.left + column;
        held = value;
    }
    if (held) stroke(x, *held, grid.left + w.columns, *held);
    return {lit.begin(), lit.end()};
}

Trace MakeTrace(Samples samples) {
    Trace trace{"t", std::move(samples), {}};
    trace.levels = MinMaxLevels(trace.samples);
    return trace;
}

// The strokes drawn for the trace, as pixels (each as often as a stroke covers it).
Pixels Drawn(const Trace& trace, const TimeWindow& window, const PixelGrid& grid) {
    StepColumns line;
    ReduceColumns(trace, window, line);
    std::vector<PixelStroke> strokes = {{1, 2, 3, 4}};  // left from before: must go
    StepPixels(line, window.columns, grid, strokes);
    Pixels pixels;
    for (const PixelStroke& s : strokes) {
        EXPECT_TRUE(s.x1 == s.x2 || s.y1 == s.y2)
            << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
        Light(pixels, s.x1, s.y1, s.x2, s.y2);
    }
    return pixels;
}

void ExpectSamePixels(const Samples& samples, const TimeWindow& window, const PixelGrid& grid,
                      const std::string& what) {
    const Pixels drawn = Drawn(MakeTrace(samples), window, grid);
    const std::set<std::pair<int, int>> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(distinct, EverySample(samples, window, grid)) << what;
    EXPECT_EQ(drawn.size(), distinct.size()) << what << ": a pixel drawn twice";
}

// Values 0 to 20 on rows 50 up to 10, columns from x = 5.
constexpr PixelGrid kGrid{5, 50, 0, 2};

TEST(StepPixels, LightTheSamePixelsAsTheLineThroughEverySample) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Samples samples;
        TimeWindow window;
    };
    const std::vector<Case> cases = {
        {"no samples", {}, {0, 10, 10}},
        {"one sample inside", {{5, 3}}, {0, 10, 10}},
        {"one sample before the window holds through it", {{2, 7}}, {10, 20, 5}},
        {"one sample after the window: nothing", {{30, 7}}, {10, 20, 5}},
        {"samples on column edges", {{0, 1}, {2, 12}, {4, 3}, {6, 14}, {8, 5}}, {0, 10, 5}},
        {"a sample just before an edge", {{1, 1}, {2, 9}, {3, 3}}, {0, 4, 2}},
        {"a sample at the window's last time", {{0, 1}, {10, 9}}, {0, 10, 5}},
        {"a sample at the window's first time", {{0, 1}, {10, 2}, {20, 3}}, {10, 20, 4}},
        {"equal times", {{3, 1}, {3, 15}, {3, -2}, {3, 4}, {7, 0}}, {0, 10, 10}},
        {"many samples in one column", {{1, 0}, {2, 9}, {3, -9}, {4, 1}, {20, 2}}, {0, 40, 2}},
        {"the held value outside the column's range",
         {{0, 18}, {5, 2}, {6, 4}, {7, 3}},
         {0, 10, 2}},
        {"a flat line over many columns", {{0, 5}, {3, 5}, {4, 5}, {9, 5}}, {0, 10, 10}},
        {"values a row apart", {{0, 5}, {1, 5.4}, {2, 5.6}, {3, 5.2}}, {0, 8, 8}},
        {"fewer columns than the window's ticks", {{1, 1}, {2, 2}, {5, 5}, {9, 1}}, {0, 9, 4}},
        {"a window between ticks", {{1, 1}, {2, 2}, {3, 3}}, {1.25, 2.75, 3}},
        {"values far outside the plot", {{1, 1e9}, {2, -1e300}, {3, 3}}, {0, 4, 4}},
        // A value that is not finite, each in a column of its own: the line breaks off while NaN
        // holds, runs along the plot's edge while an infinity holds, and goes on from the next
        // finite value.
        {"not finite values held", {{1, nan}, {3, 2}, {5, inf}, {7, -inf}, {8, 1}}, {0, 10, 10}},
        {"not finite before the window", {{0, nan}, {12, 4}}, {10, 20, 10}},
        // Infinities among the finite values of a column reach the plot's edges there.
        {"infinities inside a column",
         {{1, 2}, {2, inf}, {3, 4}, {4, -inf}, {5, 3}, {6, 12}, {7, inf}, {8, 5}},
         {0, 10, 2}},
        {"a lone value between values that are not finite",
         {{1, nan}, {3, 6}, {5, nan}},
         {0, 8, 8}},
    };
    for (const Case& c : cases) ExpectSamePixels(c.samples, c.window, kGrid, c.what);
}

// Long traces, where the levels do the work: every zoom from the whole trace down to a few
// samples, at random places, with column counts that do and do not divide the span. Now and then
// an infinity, which a wide column holds among many finite values.
TEST(StepPixels, LongTracesMatchAtEveryZoom) {
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 random(5);
    Samples samples;
    std::uint32_t t = 0;
    for (int i = 0; i < 20000; ++i) {
        t += random() % 4;  // repeated times too
        const double wave = 10 + 9 * std::sin(i / 300.0);
        const double value = i % 500 < 250 ? wave : static_cast<double>(random() % 21);
        samples.emplace_back(t, i % 2999 == 7 ? inf : i % 3989 == 11 ? -inf : value);
    }
    const Trace trace = MakeTrace(samples);
    for (double span = t; span >= 4; span /= 3) {
        for (int columns : {1, 7, 640}) {
            const double first = std::uniform_real_distribution<double>(-span / 4, t)(random);
            const TimeWindow window{std::floor(first), std::floor(first) + std::ceil(span),
                                    columns};
            const Pixels drawn = Drawn(trace, window, kGrid);
            const std::set<std::pair<int, int>> distinct(drawn.begin(), drawn.end());
            EXPECT_EQ(distinct, EverySample(samples, window, kGrid))
                << "span " << span << " columns " << columns << " from " << window.first;
            EXPECT_EQ(drawn.size(), distinct.size()) << "span " << span;
        }
    }
}

// Every finite value has a row on the plot, however near the largest double or however small its
// span; lowest and highest apart. Infinities lie along the plot's edges, NaN on none.
TEST(StepPixels, EveryFiniteValueHasARowOnThePlot) {
    constexpr double kMost = std::numeric_limits<double>::max();
    struct Row {
        const char* what;
        double low, high;
    };
    const Row rows[] = {
        {"plain", -3, 12},
        {"the whole range of doubles", -kMost, kMost},
        {"0 to the largest", 0, kMost},
        {"beyond 1e250", 1, 2e250},
        {"+-1.7e308", -1.7e308, 1.7e308},
        {"a span of 2e-300", -1e-300, 1e-300},
        {"a span of 2e-300 off zero", 1e-299, 1.2e-299},
        {"a constant 1e300", 1e300, 1e300},
        {"a constant -1.7e308", -1.7e308, -1.7e308},
        {"a constant 0", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ValueScale scale = ScaleFor({row.low, row.high});
        const double low = scale.Of(row.low), high = scale.Of(row.high);
        ASSERT_TRUE(std::isfinite(low) && std::isfinite(high));
        // The axis the plot gives the values: their scaled span with a fifth more on either side.
        const double room = high > low ? (high - low) / 5 : std::max(std::abs(low) / 10, 1.0);
        EXPECT_LT(std::abs(low) + room, 1e250);
        EXPECT_GT(high - low + 2 * room, 1e-280);
        const PixelGrid grid{0, 100, low - room, 100 / (high - low + 2 * room), scale, 0};
        const auto first = grid.Row(row.low), last = grid.Row(row.high);
        ASSERT_TRUE(first && last);
        EXPECT_GT(*first, 0);
        EXPECT_LT(*first, 100);
        EXPECT_GT(*last, 0);
        EXPECT_LT(*last, 100);
        if (row.high > row.low) {
            EXPECT_GT(*first, *last + 40);
        }
        EXPECT_EQ(grid.Row(std::numeric_limits<double>::infinity()), 1);
        EXPECT_EQ(grid.Row(-std::numeric_limits<double>::infinity()), 99);
        EXPECT_EQ(grid.Row(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    }
}

}  // namespace
}  // namespace QN::tracer
