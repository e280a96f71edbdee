/*
 * Checks that DiagramSizeOf clamps each page count to the range 1 to 9 and gives 1500 units of
 * width and 1125 of height per page.
 */
#include "designer/ui/logic/diagram_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace QN::ui {
namespace {

TEST(DiagramSizeTest, PageUnitsHeldToOneToNine) {
    struct Row {
        std::int32_t width;
        std::int32_t height;
        DiagramSize expected;
    };
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // For example, -4 x 10 clamps to 1 x 9 and gives 1500 x 10125. The int32 extremes land on the
    // same bounds.
    const std::vector<Row> rows{
        {1, 1, {1500, 1125}},        {2, 3, {3000, 3375}},    {9, 9, {13500, 10125}},
        {0, 0, {1500, 1125}},        {-4, 10, {1500, 10125}}, {kMin, kMax, {1500, 10125}},
        {kMax, kMin, {13500, 1125}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiagramSizeOf(row.width, row.height), row.expected)
            << row.width << " x " << row.height;
}

}  // namespace
}  // namespace QN::ui
