#include "tools/tracer/core/trace_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QN::tracer {
namespace {

// 0 at 10, up to 5 at 20, a second sample at 20 taking it back to 0 (the moment changes nothing),
// 0 again at 30 (no change), 7 at 40, -2 at 50, NaN at 60 and 70, 3 at 80.
const util::TraceSamples kSamples = {
    {10, 0}, {20, 5}, {20, 0}, {30, 0}, {40, 7}, {50, -2}, {60, std::nan("")}, {70, std::nan("")},
    {80, 3}};

TEST(TraceSearchTest, EdgesAreTheMomentsTheHeldValueChanges) {
    struct Row {
        double from;
        bool forward;
        std::optional<double> edge;
    };
    const Row rows[] = {
        {0, true, 40},   {10, true, 40},  {40, true, 50},   {50, true, 60},
        {60, true, 80},  {80, true, {}},  {200, false, 80}, {80, false, 60},
        {60, false, 50}, {50, false, 40}, {40, false, {}},  {39.5, false, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NextEdge(kSamples, row.from, row.forward), row.edge)
            << row.from << (row.forward ? " forward" : " backward");
    }
    EXPECT_EQ(NextEdge({}, 0, true), std::nullopt);
    EXPECT_EQ(NextEdge({{5, 1}}, 0, true), std::nullopt);  // the first value is no edge
}

TEST(TraceSearchTest, CrossingsReachTheLevelFromEitherSide) {
    struct Row {
        double from;
        bool forward;
        double level;
        std::optional<double> crossing;
    };
    const Row rows[] = {
        {0, true, 3, 40},     // 0 -> 7 passes 3
        {40, true, 3, 50},    // 7 -> -2
        {50, true, 3, {}},    // -2 -> NaN -> 3: NaN compares with nothing
        {0, true, 7, 40},     // reaching the level counts
        {0, true, 0, 50},     // 0 -> 7 starts at the level: no crossing until 7 -> -2
        {100, false, 3, 50},  // backward, nearest first
        {50, false, -1, {}},  // 0 -> 7 never passes -1
        {100, false, -2, 50},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NextCrossing(kSamples, row.from, row.forward, row.level), row.crossing)
            << row.from << (row.forward ? " forward" : " backward") << " level " << row.level;
    }
}

}  // namespace
}  // namespace QN::tracer
