// Where the viewer's window opens: inside the screen's available area, frame and status bar
// included, at its first start and wherever it was left before (a place on a screen since
// removed, a size larger than this screen). Runs on each screen size the tests are given.

#include "tracer_window_fixture.h"

#include "tools/tracer/window/trace_plot.h"

#include <qcustomplot.h>

#include <QScreen>
#include <QStatusBar>

namespace QN::tracer {
namespace {

class PlaceTest : public TracerWindowTest {
protected:
    // Shows the window as the program does and waits until the window manager's frame (emulated
    // offscreen) is around it and the window has settled inside it.
    static void ShowAndSettle(TracerWindow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        QApplication::processEvents();
    }

    static QRect Available() { return QApplication::primaryScreen()->availableGeometry(); }

    static std::string ScreenName() {
        const QRect screen = QApplication::primaryScreen()->geometry();
        return std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    }

    // The frame and the status bar lie on the screen, where the user can reach them.
    static void ExpectOnTheScreen(TracerWindow& window) {
        EXPECT_TRUE(WaitUntilInside(window))
            << "frame " << Text(window.frameGeometry()) << " on " << Text(Available());
        const QStatusBar* status = window.statusBar();
        const QRect bar(status->mapToGlobal(QPoint(0, 0)), status->size());
        EXPECT_TRUE(Available().contains(bar)) << "status bar " << Text(bar);
    }

private:
    static bool WaitUntilInside(TracerWindow& window) {
        for (int i = 0; i < 200 && !Available().contains(window.frameGeometry()); ++i)
            QTest::qWait(25);
        return Available().contains(window.frameGeometry());
    }
    static std::string Text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    }
};

TEST_F(PlaceTest, TheWindowOpensOnTheScreenFirstAndWhereverItWasLeft) {
    {
        TracerWindow first;
        ShowAndSettle(first);
        ExpectOnTheScreen(first);
        ASSERT_TRUE(first.OpenFile(WriteTrace("run.trace", RunTraces(200))));
        Shot(first, "tracer_first_window_" + ScreenName());
        first.close();
    }
    const QRect screen = Available();
    const struct {
        const char* what;
        QRect left;  // where the window was when it was closed
    } rows[] = {
        {"moved and sized within the screen", QRect(40, 30, 900, 600)},
        {"larger than the screen", QRect(0, 0, screen.width() + 400, screen.height() + 300)},
        {"off the right and bottom", QRect(screen.right() + 500, screen.bottom() + 300, 700, 500)},
        {"above and left of the screen", QRect(-2000, -1500, 700, 500)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            TracerWindow before;
            ShowAndSettle(before);
            before.setGeometry(row.left);
            QApplication::processEvents();
            before.close();
        }
        TracerWindow again;
        ShowAndSettle(again);
        ExpectOnTheScreen(again);
        // What fitted comes back as it was left.
        if (screen.contains(row.left.adjusted(-20, -40, 20, 20))) {
            EXPECT_EQ(again.size(), row.left.size());
        }
    }
}

// Brought back narrow (450 pixels), the window still shows the plots beside the list: the
// list gives up its width before the plots do.
TEST_F(PlaceTest, ANarrowWindowStillShowsThePlots) {
    {
        TracerWindow before;
        ShowAndSettle(before);
        before.setGeometry(QRect(40, 30, 450, 600));
        QApplication::processEvents();
        before.close();
    }
    TracerWindow again;
    ShowAndSettle(again);
    ASSERT_TRUE(again.OpenFile(WriteTrace("run.trace", RunTraces(200))));
    QApplication::processEvents();
    EXPECT_EQ(again.width(), 450);
    QCustomPlot& custom = *again.Plot()->Plot();
    EXPECT_TRUE(WaitFor([&] { return custom.axisRect(0)->width() >= 60; }))
        << "plots " << again.Plot()->width() << " wide, their axis " << custom.axisRect(0)->width();
    EXPECT_GT(again.TraceList()->width(), 60);
    Shot(again, "tracer_narrow_" + ScreenName());
}

}  // namespace
}  // namespace QN::tracer
