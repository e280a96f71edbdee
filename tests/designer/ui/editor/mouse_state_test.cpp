/*
 * These tests check the grid helpers. SnapToGrid moves each coordinate to the nearest multiple of
 * the step, rounding halves upward, and this holds for negatives too. FirstGridLine returns the
 * grid line at or before a clip's start.
 */
#include <gtest/gtest.h>

#include "designer/ui/editor/mouse_state.h"

namespace QN::Editor {
namespace {

using Designer::IPoint;

TEST(SnapToGrid, NearestGridPointHalvesUpward) {
    struct Row {
        IPoint in;
        IPoint out;
    };
    // Worked examples: -9/16 ≈ -0.56 snaps to -16. -8 is exactly halfway and rounds up to 0. 24 is
    // halfway between 16 and 32 and goes to 32.
    const Row rows[] = {
        {{23, 40}, {16, 48}},         {{24, 24}, {32, 32}}, {{-9, 8}, {-16, 16}},
        {{-8, -8}, {0, 0}},           {{0, 0}, {0, 0}},     {{7, 8}, {0, 16}},
        {{1500, 1124}, {1504, 1120}},
    };
    for (const Row& r : rows) {
        const IPoint got = SnapToGrid(r.in, 16);
        EXPECT_EQ(got.x, r.out.x) << r.in.x << "," << r.in.y;
        EXPECT_EQ(got.y, r.out.y) << r.in.x << "," << r.in.y;
    }
}

TEST(FirstGridLine, ClipStartingBetweenDotsBeginsAtTheDotBefore) {
    EXPECT_EQ(FirstGridLine(20, 16), 16);  // outside the clip; the next column is 32
    EXPECT_EQ(FirstGridLine(32, 16), 32);
    EXPECT_EQ(FirstGridLine(0, 16), 0);
}

}  // namespace
}  // namespace QN::Editor
