// Values at the ends of what a double holds, as the plot draws them: every finite value on a row
// of its panel, a constant as a level line, infinities along the panel's edges and NaN as a gap.
// The screenshot is tracer_extreme_values.png.

#include "tracer_window_fixture.h"

#include "tools/tracer/window/trace_plot.h"

#include <qcustomplot.h>

#include <limits>

namespace QN::tracer {
namespace {

TEST_F(TracerWindowTest, PlotsEveryFiniteValueAndMarksInfinitiesApartFromGaps) {
    constexpr double kMost = std::numeric_limits<double>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    // Each trace holds its first value over the first half of the view, its second over the
    // second half (the inf trace: +inf, then -inf, then NaN).
    struct Row {
        const char* name;
        double first, second;
    };
    const Row rows[] = {
        {"a.zero_to_largest", 0, kMost},    {"b.plus_minus", 1.7e308, -1.7e308},
        {"c.beyond_1e250", -1, 3e250},      {"d.span_2e-300", -1e-300, 1e-300},
        {"e.constant_1e300", 1e300, 1e300}, {"f.constant_largest", -kMost, -kMost},
    };
    TraceTable table;
    for (const Row& row : rows)
        table[row.name] = {{0, row.first}, {400, row.second}, {1000, row.second}};
    table["g.infinities"] = {{0, kInf}, {300, -kInf}, {600, kNan}, {1000, 1}};
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(WriteTrace("extreme.trace", table)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    TracePlot& plot = *window.Plot();
    plot.SetRange(0, 1000);
    Shot(window, "tracer_extreme_values");
    QCustomPlot* custom = plot.Plot();
    const QImage image = custom->grab().toImage();
    ASSERT_EQ(custom->axisRectCount(), 7);

    // The rows of panel i lit in its line's colour at a time.
    const auto litRows = [&](int i, double time) {
        QCPAxisRect* rect = custom->axisRect(i);
        const QColor color = custom->plottable(i)->pen().color();
        const int x =
            static_cast<int>(std::floor(rect->axis(QCPAxis::atBottom)->coordToPixel(time)));
        std::vector<int> lit;
        for (int y = rect->top(); y <= rect->bottom(); ++y)
            if (image.pixelColor(x, y) == color) lit.push_back(y);
        return lit;
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        const QRect rect = custom->axisRect(i)->rect();
        const auto before = litRows(i, 200), after = litRows(i, 700);
        // A level line in each half, a pixel thick, clear of the panel's edges.
        ASSERT_EQ(before.size(), 1u);
        ASSERT_EQ(after.size(), 1u);
        for (const int y : {before[0], after[0]}) {
            EXPECT_GT(y, rect.top() + 2);
            EXPECT_LT(y, rect.bottom() - 2);
        }
        if (rows[i].first == rows[i].second) {
            EXPECT_EQ(before[0], after[0]);
        } else {
            EXPECT_GT(std::abs(before[0] - after[0]), rect.height() / 3);
            // Rising or falling as the values do.
            EXPECT_EQ(after[0]<before[0], rows[i].second> rows[i].first);
        }
    }
    const QRect edges = custom->axisRect(6)->rect();
    const auto plusInf = litRows(6, 150), minusInf = litRows(6, 450), nan = litRows(6, 800);
    ASSERT_EQ(plusInf.size(), 1u);
    ASSERT_EQ(minusInf.size(), 1u);
    EXPECT_LE(plusInf[0], edges.top() + 1);
    EXPECT_GE(minusInf[0], edges.bottom() - 1);
    EXPECT_EQ(nan, std::vector<int>{});
}

}  // namespace
}  // namespace QN::tracer
