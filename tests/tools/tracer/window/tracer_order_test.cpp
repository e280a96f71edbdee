// The order of the plotted traces is the list's, changed by dragging a trace or by Ctrl+Up and
// Ctrl+Down; the order and the checks stay across a reload and come back with Open Recent.

#include "tracer_window_fixture.h"

#include "tools/tracer/window/trace_plot.h"

#include <QMenu>
#include <QMenuBar>

namespace QN::tracer {
namespace {

class OrderTest : public TracerWindowTest {
protected:
    static std::vector<std::string> Names(const TracerWindow& window) {
        std::vector<std::string> names;
        for (const auto& [name, checked] : window.View())
            names.push_back(name + (checked ? "+" : "-"));
        return names;
    }
    // The names beside the plots, top to bottom.
    static std::vector<std::string> Plotted(const TracerWindow& window) {
        std::vector<std::string> names;
        const TracePlot& plot = *window.Plot();
        for (std::size_t i = 0; i < window.CheckedTraces().size(); ++i)
            names.push_back(plot.NameText(i).section('\n', 0, 0).toStdString());
        return names;
    }
    static QPoint Row(QTreeView& list, int row) { return RowRect(list, row).center(); }
};

const TraceTable kThree = {{"a.x", {{0, 1}}}, {"b.y", {{0, 2}}}, {"c.z", {{0, 3}}}};

TEST_F(OrderTest, DraggedAndMovedTracesKeepTheirPlaceAcrossAReloadAndInOpenRecent) {
    const std::string file = WriteTrace("three.trace", kThree);
    TracerWindow window;
    window.show();
    ASSERT_TRUE(window.OpenFile(file));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    window.SetChecked("b.y", false);
    QTreeView& list = *window.TraceList();

    // c.z selected and moved up twice by keys.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, Row(list, 2));
    QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);  // at the top already
    EXPECT_EQ(Names(window), (std::vector<std::string>{"c.z+", "a.x+", "b.y-"}));
    EXPECT_TRUE(WaitFor([&] { return Plotted(window) == std::vector<std::string>{"c.z", "a.x"}; }));

    // a.x dragged onto the lower half of b.y with the mouse: it goes below b.y, and the rows the
    // mouse passes are not selected on the way.
    QWidget& viewport = *list.viewport();
    const QRect below = RowRect(list, 2);
    const QPoint from = Row(list, 1), to(below.center().x(), below.bottom() - 1);
    QTest::mousePress(&viewport, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&viewport, from + (to - from) * i / 4);
    EXPECT_EQ(CurrentName(list), "a.x");
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, to);
    EXPECT_TRUE(WaitFor([&] {
        return Names(window) == std::vector<std::string>{"c.z+", "b.y-", "a.x+"};
    })) << ::testing::PrintToString(Names(window));
    EXPECT_TRUE(WaitFor([&] { return Plotted(window) == std::vector<std::string>{"c.z", "a.x"}; }));

    // Rewritten with a fourth trace: the three keep order and checks, the new one comes last.
    TraceTable four = kThree;
    four["a.w"] = {{0, 4}};
    folder.Write("three.trace", TraceFileBytes(four));
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(Names(window), (std::vector<std::string>{"c.z+", "b.y-", "a.x+", "a.w-"}));

    // Another file, then the first again from Open Recent.
    ASSERT_TRUE(window.OpenFile(WriteTrace("other.trace", kThree)));
    EXPECT_EQ(Names(window), (std::vector<std::string>{"a.x+", "b.y+", "c.z+"}));
    QMenu* recent = window.menuBar()->findChild<QMenu*>("recent");
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 2);
    recent->actions()[1]->trigger();
    EXPECT_EQ(window.File(), file);
    EXPECT_EQ(Names(window), (std::vector<std::string>{"c.z+", "b.y-", "a.x+", "a.w-"}));
    EXPECT_EQ(Plotted(window), (std::vector<std::string>{"c.z", "a.x"}));
}

}  // namespace
}  // namespace QN::tracer
