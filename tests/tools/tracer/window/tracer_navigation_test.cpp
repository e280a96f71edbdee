// What waveform viewers offer, driven by keys and typing as a user does: go to a time, zoom to the
// two cursors, the length of one tick, and searches for edges and crossings along a trace.

#include "tracer_window_fixture.h"

#include "support/menu_access_keys.h"
#include "tools/tracer/window/trace_plot.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>

namespace QN::tracer {
namespace {

class NavigationTest : public TracerWindowTest {
protected:
    void Open(TracerWindow& window, const TraceTable& traces) {
        window.show();
        ASSERT_TRUE(window.OpenFile(WriteTrace("nav.trace", traces)));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    }

    // Types text into the field a key brings up, replacing what it holds, and presses Return.
    static void TypeInto(TracerWindow& window, QKeySequence key, QLineEdit* field,
                         const QString& text) {
        QTest::keySequence(&window, key);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(NavigationTest, GoToTimeZoomToTheCursorsAndTheTickLength) {
    TracerWindow window;
    Open(window, RunTraces(400));  // samples at 0 to 3991
    TracePlot& plot = *window.Plot();

    // Go to a time outside the view: cursor A is there, the view follows with its span.
    plot.SetRange(0, 1000);
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_G), window.GoToField(), "3000");
    EXPECT_EQ(plot.CursorA(), 3000.0);
    EXPECT_LE(plot.Range().first, 3000);
    EXPECT_GE(plot.Range().second, 3000);
    EXPECT_NEAR(plot.Range().second - plot.Range().first, 1000, 1e-6);
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_G), window.GoToField(), "soon");
    EXPECT_EQ(plot.CursorA(), 3000.0);
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Not a time")) << "refused";

    // Z zooms to the two cursors, with a little room; with one cursor it says what is missing.
    plot.SetCursorB(std::nullopt);
    plot.SetRange(0, 4000);
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_Z);
    EXPECT_EQ(plot.Range(), std::make_pair(0.0, 4000.0));
    plot.SetCursorB(1000);
    QTest::keyClick(&window, Qt::Key_Z);
    EXPECT_NEAR(plot.Range().first, 900, 1e-6);
    EXPECT_NEAR(plot.Range().second, 3100, 1e-6);

    // A tick of 10 us: the axis, the readouts, the go-to field and the VCD count in it.
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_T), window.TickField(), "10us");
    EXPECT_EQ(plot.TickUnit(), "10 us");
    EXPECT_EQ(window.TickField()->text().toStdString(), "10 us");
    EXPECT_EQ(plot.Plot()->axisRect(2)->axis(QCPAxis::atBottom)->label().toStdString(),
              "time (us)");
    EXPECT_EQ(window.CursorLabel()->text().toStdString(),
              "A: 30000 us   B: 10000 us   B - A: -20000 us");
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_G), window.GoToField(), "25000");
    EXPECT_EQ(plot.CursorA(), 2500.0);
    ASSERT_TRUE(window.ExportVcd(folder / "ticks.vcd"));
    EXPECT_NE(folder.Read("ticks.vcd").find("$timescale 10 us $end"), std::string::npos);

    // A length VCD cannot say is refused, and the field shows the one in force.
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_T), window.TickField(), "7 ns");
    EXPECT_EQ(plot.TickUnit(), "10 us");
    EXPECT_EQ(window.TickField()->text().toStdString(), "10 us");

    // The next window starts with the length last set.
    TracerWindow next;
    EXPECT_EQ(next.Plot()->TickUnit(), "10 us");
}

// One trace stepping 0, 5 (at 100), 5 again (200), -1 (300), 2 (400), searched from cursor A.
TEST_F(NavigationTest, SearchesMoveCursorAToTheSelectedTracesEdgesAndCrossings) {
    TracerWindow window;
    Open(window, {{"a.step", {{0, 0}, {100, 5}, {200, 5}, {300, -1}, {400, 2}}},
                  {"b.other", {{0, 1}, {50, 2}}}});
    TracePlot& plot = *window.Plot();
    QTreeView& list = *window.TraceList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowRect(list, 0).center());
    ASSERT_EQ(CurrentName(list), "a.step");
    plot.SetRange(0, 50);  // the first edge lies beyond the view

    struct Step {
        QKeySequence key;
        double a;
    };
    const Step edges[] = {{QKeySequence(Qt::Key_E), 100},
                          {QKeySequence(Qt::Key_E), 300},
                          {QKeySequence(Qt::Key_E), 400},
                          {QKeySequence(Qt::Key_E), 400},  // none further: A stays
                          {QKeySequence(Qt::SHIFT | Qt::Key_E), 300},
                          {QKeySequence(Qt::SHIFT | Qt::Key_E), 100}};
    for (const Step& step : edges) {
        QTest::keySequence(&window, step.key);
        EXPECT_EQ(plot.CursorA(), step.a) << step.key.toString().toStdString();
        EXPECT_LE(plot.Range().first, step.a);
        EXPECT_GE(plot.Range().second, step.a);
    }
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty() ||
                window.statusBar()->currentMessage().startsWith("No further edge"));

    // The level typed into its field; Return searches forward from A (at 100).
    TypeInto(window, QKeySequence(Qt::CTRL | Qt::Key_L), window.LevelField(), "1");
    EXPECT_EQ(plot.CursorA(), 300.0);  // 5 -> -1
    window.setFocus();
    const Step crossings[] = {{QKeySequence(Qt::Key_C), 400},  // -1 -> 2
                              {QKeySequence(Qt::Key_C), 400},  // none further
                              {QKeySequence(Qt::SHIFT | Qt::Key_C), 300},
                              {QKeySequence(Qt::SHIFT | Qt::Key_C), 100}};  // 0 -> 5
    for (const Step& step : crossings) {
        QTest::keySequence(&window, step.key);
        EXPECT_EQ(plot.CursorA(), step.a) << step.key.toString().toStdString();
    }
}

// Enter in a field brought up by its key hands the focus back to the plot, so that the plot's
// keys act at once rather than type into the field; a new tick length keeps every value scale.
TEST_F(NavigationTest, FieldsHandTheFocusBackAndKeepTheValueScales) {
    TracerWindow window;
    Open(window, RunTraces(400));
    TracePlot& plot = *window.Plot();
    QCustomPlot& custom = *plot.Plot();
    window.SelectTrace("module2.ticks");
    plot.SetCursorB(1000);
    ASSERT_TRUE(WaitFor([&] { return custom.axisRect(0)->height() > 20; }));
    custom.replot();
    const auto valueRanges = [&] {
        std::vector<std::pair<double, double>> ranges;
        for (int i = 0; i < custom.axisRectCount(); ++i) {
            const QCPRange range = custom.axisRect(i)->axis(QCPAxis::atLeft)->range();
            ranges.emplace_back(range.lower, range.upper);
        }
        return ranges;
    };
    const auto scales = valueRanges();
    ASSERT_EQ(scales.size(), 3u);
    for (const auto& [low, high] : scales) ASSERT_LT(low, high);

    const struct {
        QKeySequence key;
        QLineEdit* field;
        const char* text;
    } rows[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_G), window.GoToField(), "2000"},
        {QKeySequence(Qt::CTRL | Qt::Key_L), window.LevelField(), "1"},
        {QKeySequence(Qt::CTRL | Qt::Key_T), window.TickField(), "1 us"},
        {QKeySequence(Qt::CTRL | Qt::Key_T), window.TickField(), "10 ns"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key.toString().toStdString() + " " + row.text);
        TypeInto(window, row.key, row.field, row.text);
        QApplication::processEvents();
        // As drawn now, the whole run in view: each plot keeps its scale.
        EXPECT_EQ(valueRanges(), scales);
        EXPECT_TRUE(plot.isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == &plot)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "no focus");
        const QString typed = row.field->text();
        // Each plot key where the keyboard is now, as the user presses it: F shows the whole run.
        // (C before a level is typed brings up its field, so it comes last.)
        plot.SetRange(100, 200);
        for (const Qt::Key key : {Qt::Key_E, Qt::Key_Z, Qt::Key_F, Qt::Key_C}) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
        }
        EXPECT_EQ(row.field->text(), typed);
        EXPECT_LT(plot.Range().first, 0);
        EXPECT_GT(plot.Range().second, 3990);
    }
    Shot(window, "tracer_after_tick_length");
}

// Every menu of the viewer, submenus included, gives each access key to one entry only.
TEST_F(NavigationTest, NoMenuGivesTwoEntriesOneAccessKey) {
    TracerWindow window;
    Open(window, RunTraces(3));
    const QMenuBar& bar = *window.menuBar();
    EXPECT_GT(testing::MenuEntries(bar.actions()), 25);
    EXPECT_EQ(testing::RepeatedAccessKeys(bar), std::vector<std::string>{});
}

}  // namespace
}  // namespace QN::tracer
