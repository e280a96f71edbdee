// Many traces at the window sizes people use: every name with its cursor values keeps a place
// of its own beside its plot, and every value scale stays inside its own plot, so that nothing
// runs into a neighbour. Screenshots of 1, 5 and 20 traces at both sizes are left for a reviewer.

#include "tracer_window_fixture.h"

#include "tools/tracer/window/trace_plot.h"

#include <qcustomplot.h>

#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace QN::tracer {
namespace {

// Waves of values like 6.000236375, named as a model's signals are.
TraceTable Waves(int count) {
    TraceTable table;
    for (int w = 0; w < count; ++w) {
        char name[32];
        std::snprintf(name, sizeof name, "wave.s%02d", w);
        for (int i = 0; i < 400; ++i)
            table[name].emplace_back(static_cast<std::uint32_t>(i * 10),
                                     6 + std::sin(i / (5.0 + w)) * 0.000236375 * (w + 1));
    }
    return table;
}

TEST_F(TracerWindowTest, TwentyTracesKeepTheirNamesValuesAndScalesApart) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 800}, Size{1920, 1050}}) {
        for (const int count : {1, 5, 20}) {
            const std::string shot = "tracer_traces_" + std::to_string(count) + "_" +
                                     std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(shot);
            TracerWindow window;
            window.resize(size.width, size.height);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
            ASSERT_TRUE(window.OpenFile(WriteTrace(shot + ".trace", Waves(count))));
            TracePlot& plot = *window.Plot();
            plot.SetCursorA(1237);
            plot.SetCursorB(2741);
            QCustomPlot& custom = *plot.Plot();
            // Laid out at the size the window settles at: the plots fill the height there is,
            // or take the height they need and scroll.
            QScrollArea& scroller = *plot.Scroller();
            ASSERT_TRUE(WaitFor([&] {
                return custom.axisRect(0)->width() > 300 &&
                       custom.height() ==
                           std::max(plot.NeededHeight(), scroller.viewport()->height());
            })) << custom.height()
                << " " << plot.NeededHeight() << " " << scroller.viewport()->height();
            QApplication::processEvents();
            custom.replot();
            ASSERT_EQ(custom.axisRectCount(), count);

            std::vector<QRect> names;
            for (QCPLayoutElement* element : custom.plotLayout()->elements(true)) {
                auto* text = qobject_cast<QCPTextElement*>(element);
                if (!text || !text->text().startsWith("wave.")) continue;
                // Both lines fit: the name and the values at A and B with B - A.
                EXPECT_EQ(text->text().count('\n'), 1) << text->text().toStdString();
                const QRect needed =
                    QFontMetrics(text->font())
                        .boundingRect(QRect(0, 0, 10000, 1000), text->textFlags(), text->text());
                EXPECT_GE(text->outerRect().height(), needed.height());
                EXPECT_GE(text->outerRect().width(), needed.width());
                for (const QRect& other : names) EXPECT_FALSE(other.intersects(text->outerRect()));
                names.push_back(text->outerRect());
            }
            EXPECT_EQ(names.size(), static_cast<std::size_t>(count));

            for (int i = 0; i < count; ++i) {
                QCPAxisRect* rect = custom.axisRect(i);
                QCPAxis* y = rect->axis(QCPAxis::atLeft);
                const int half = QFontMetrics(y->tickLabelFont()).height() / 2;
                ASSERT_FALSE(y->tickVector().isEmpty()) << i;
                for (const double tick : y->tickVector()) {
                    const double at = y->coordToPixel(tick);
                    EXPECT_GE(at - half, rect->top() - 1) << i << " " << tick;
                    EXPECT_LE(at + half, rect->bottom() + 1) << i << " " << tick;
                }
            }
            // What does not fit scrolls; what fits does not.
            EXPECT_EQ(scroller.verticalScrollBar()->maximum() > 0,
                      plot.NeededHeight() > scroller.viewport()->height());
            Shot(window, shot);
        }
    }
}

}  // namespace
}  // namespace QN::tracer
