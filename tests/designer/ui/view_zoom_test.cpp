// The module view's zoom: its steps and fit as plain functions, and in the window through the
// keys and Ctrl with the wheel, with the clicks, the hover texts and the rubber band still
// landing on the diagram's own points at every zoom.
#include "three_ports_fixture.h"
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/editor/mouse_state.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/view_zoom.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace QN::testing {
namespace {

using Designer::IPoint;

TEST(ViewZoomSteps, StepsGoThroughTheLevelsAndStopAtTheEnds) {
    struct Row {
        double from;
        int steps;
        double to;
    };
    const Row rows[] = {
        {1.0, 1, 1.25},    {1.0, -1, 0.75}, {1.0, 3, 2.0},    {1.0, -5, 0.25},
        {1.0, -9, 0.25},   {4.0, 1, 4.0},   {0.25, -1, 0.25}, {1.0, 0, 1.0},
        {0.9, 1, 1.0},     {0.9, -1, 0.75}, {3.7, 1, 4.0},    {0.3, -1, 0.25},
        {1.0 / 3, 1, 0.5}, {10.0, -1, 3.0}, {0.0, 1, 1.25},   {0.5000000001, -1, 1.0 / 3},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(ui::StepZoom(row.from, row.steps), row.to)
            << row.from << " by " << row.steps;
}

TEST(ViewZoomSteps, FitHoldsTheDrawingInTheWindowWithinTheRange) {
    struct Row {
        int width, height, windowWidth, windowHeight;
        double zoom;
    };
    const Row rows[] = {
        {1000, 500, 532, 532, 0.5},     // the width decides
        {100, 1000, 1032, 532, 0.5},    // the height decides
        {10, 10, 1032, 1032, 4.0},      // held at 400%
        {40000, 100, 1032, 532, 0.25},  // held at 25%
        {0, 100, 1032, 532, 1.0},       // no drawing
        {100, 100, 20, 20, 1.0},        // no room
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(ui::FitZoom(row.width, row.height, row.windowWidth, row.windowHeight, 16),
                         row.zoom)
            << row.width << "x" << row.height;
    EXPECT_EQ(ui::ZoomText(1.0 / 3), "33%");
    EXPECT_EQ(ui::ZoomText(4.0), "400%");
}

class ViewZoom : public ThreePortsTest {
protected:
    void SetUp() override {
        ThreePortsTest::SetUp();
        view = editor->ModuleView;
        SettleTick();  // the window's tick shows the zoom
    }

    void Key(int key) {
        QTest::keyClick(main, static_cast<Qt::Key>(key), Qt::ControlModifier);
        Settle();
    }

    std::string ZoomPanel() const {
        return main->findChild<EditCommands*>()->ZoomPanel->text().toStdString();
    }

    QScrollArea* Area() const { return editor->ScrollBox1; }

    // Where the viewport shows a view pixel.
    QPoint InViewport(QPoint viewPixel) const { return viewPixel + view->pos(); }

    // A move with no button, as the window system delivers it to the view.
    void MoveMouse(QPoint viewPixel) {
        QMouseEvent move(QEvent::MouseMove, viewPixel, view->mapToGlobal(viewPixel), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&move);
        qApp->notify(view, &move);
        Settle();
    }

    void Wheel(QPoint viewPixel, int angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(viewPixel, view->mapToGlobal(viewPixel), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // As the window system sends it: unused, it goes on to the scroll area.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(view, &wheel);
        Settle();
    }

    // A status panel once the window's tick has written it: waited for, the cap far beyond the
    // tick.
    std::string Panel(int panel, const std::string& expected) const {
        static_cast<void>(
            QTest::qWaitFor([&] { return main->PanelText(panel) == expected; }, 10000));
        return main->PanelText(panel);
    }

    ModuleDiagramView* view = nullptr;
};

TEST_F(ViewZoom, KeysStepFitAndResetTheZoomShownInTheStatusBar) {
    EXPECT_EQ(ZoomPanel(), "100%");
    struct Step {
        int key;
        double zoom;
        const char* shown;
    };
    const Step steps[] = {
        {Qt::Key_Plus, 1.25, "125%"},  {Qt::Key_Equal, 1.5, "150%"},
        {Qt::Key_Minus, 1.25, "125%"}, {Qt::Key_1, 1.0, "100%"},
        {Qt::Key_Minus, 0.75, "75%"},  {Qt::Key_Minus, 2.0 / 3, "67%"},
        {Qt::Key_Minus, 0.5, "50%"},   {Qt::Key_Minus, 1.0 / 3, "33%"},
        {Qt::Key_Minus, 0.25, "25%"},  {Qt::Key_Minus, 0.25, "25%"},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_DOUBLE_EQ(view->Zoom(), step.zoom) << step.shown;
        EXPECT_EQ(ZoomPanel(), step.shown);
        // The page scales with the zoom.
        EXPECT_EQ(view->size(), QSize(qRound(1500 * step.zoom), qRound(1125 * step.zoom)))
            << step.shown;
    }

    // The three ports (48..176 by 48..112, with their 5-point squares, and their names) fill
    // the window but for the margin.
    Key(Qt::Key_0);
    Settle();
    const QRect window(QPoint(0, 0), Area()->viewport()->size());
    const QRect drawing(InViewport(view->ViewPixel(QPoint(43, 43))),
                        InViewport(view->ViewPixel(QPoint(181, 117))));
    EXPECT_GT(view->Zoom(), 1.0);
    EXPECT_TRUE(window.contains(drawing)) << drawing.width() << "x" << drawing.height();
    EXPECT_TRUE(drawing.width() > window.width() * 0.8 || drawing.height() > window.height() * 0.8)
        << drawing.width() << "x" << drawing.height();
    EXPECT_GE(drawing.left(), 16);
    EXPECT_GE(drawing.top(), 16);
    EXPECT_LE(drawing.left(), 16 + 2 * view->Zoom());  // the port's outline and its pen
    EXPECT_LE(drawing.top(), 16 + 8 * view->Zoom());   // the name above the square
    const std::string fit = ui::ZoomText(view->Zoom());
    EXPECT_EQ(ZoomPanel(), fit);

    // The Home page has no zoom.
    main->Pages().ModulePages->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(ZoomPanel(), "");
    EXPECT_FALSE(main->findChild<EditCommands*>()->ZoomPanel->isVisible());
    Key(Qt::Key_Plus);
    main->Pages().ModulePages->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(ZoomPanel(), fit);
    EXPECT_TRUE(main->findChild<EditCommands*>()->ZoomPanel->isVisible());

    // Nor have the module's other pages: the keys leave the hidden diagram as it was.
    for (const int page :
         {TModuleForm::InstancePage, TModuleForm::HeaderPage, TModuleForm::SourcePage}) {
        SCOPED_TRACE(page);
        editor->ModulePages->setCurrentIndex(page);
        SettleTick();
        EXPECT_EQ(ZoomPanel(), "");
        EXPECT_FALSE(main->findChild<EditCommands*>()->ZoomPanel->isVisible());
        Key(Qt::Key_Plus);
        Key(Qt::Key_1);
        EXPECT_EQ(ui::ZoomText(view->Zoom()), fit);
        editor->ModulePages->setCurrentIndex(TModuleForm::ModulePage);
        SettleTick();
        EXPECT_EQ(ZoomPanel(), fit);
    }
}

// A port placed, the status texts over the diagram and a rubber band, at each zoom, in the
// diagram's points.
TEST_F(ViewZoom, ClicksHoverAndRubberBandWorkInDiagramPointsAtEveryZoom) {
    for (double zoom : {0.25, 0.5, 2.0, 4.0}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        Settle();
        Designer::Module& m = *editor->CurrentModule();

        // A click a little off the grid point snaps to it.
        ClickAt(editor->NewInportBtn);
        ClickAt(view, view->ViewPixel(QPoint(301, 210)));
        ASSERT_FALSE(m.inPorts.empty());
        EXPECT_EQ(m.inPorts.back().position, IPoint(304, 208));
        m.inPorts.pop_back();
        main->Tree().RefreshFolder("Ports");
        editor->ClearSelection();

        MoveMouse(view->ViewPixel(QPoint(176, 112)));
        SettleTick();  // the window's tick writes the position panel
        EXPECT_EQ(main->PanelText(2), "Port: c");
        EXPECT_EQ(main->PanelText(0), ui::MousePositionText(176, 112));

        QTest::mousePress(view, Qt::LeftButton, {}, view->ViewPixel(QPoint(16, 16)));
        MoveMouse(view->ViewPixel(QPoint(100, 130)));
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->ViewPixel(QPoint(100, 130)));
        Settle();
        EXPECT_EQ(editor->Selection.size(), 2u);  // a and b, not c
        editor->ClearSelection();
    }
}

TEST_F(ViewZoom, CtrlWheelZoomsAroundTheMouseAndTheWheelAloneScrolls) {
    main->resize(900, 700);
    Settle();
    view->SetZoom(2.0);
    Area()->horizontalScrollBar()->setValue(300);
    Area()->verticalScrollBar()->setValue(200);
    Settle();

    const QPoint mouse = InViewport(QPoint(0, 0)) + QPoint(350, 250);  // in the viewport
    const QPoint under = view->DiagramPoint(mouse - view->pos());
    Wheel(mouse - view->pos(), 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 3.0);
    EXPECT_EQ(ZoomPanel(), "300%");
    const QPoint after = view->DiagramPoint(mouse - view->pos());
    EXPECT_LE((after - under).manhattanLength(), 1) << after.x() << "," << after.y();

    // Half notches (a touchpad) add up to a step.
    Wheel(mouse - view->pos(), -60, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 3.0);
    Wheel(mouse - view->pos(), -60, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 2.0);

    const int scrolled = Area()->verticalScrollBar()->value();
    Wheel(mouse - view->pos(), -120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 2.0);
    EXPECT_GT(Area()->verticalScrollBar()->value(), scrolled);
}

// Below 100% the page is smaller than the window and sits in its top-left corner, where it
// cannot keep the diagram's point under the mouse; Ctrl+wheel steps on from there with the mouse
// at rest bring that point back under it once the page is large enough, as steps from 100% keep
// it. After each step the status bar names the point now under the mouse and what lies there,
// with no mouse move in between.
TEST_F(ViewZoom, CtrlWheelFromAPageSmallerThanTheWindowKeepsThePointUnderTheMouse) {
    const IPoint portC(176, 112);
    for (const QSize window : {QSize(900, 700), QSize(1400, 1000)}) {
        main->resize(window);
        Settle();
        for (const IPoint target : {portC, IPoint(700, 500)}) {
            for (const double from : {0.25, 1.0 / 3}) {
                SCOPED_TRACE(std::to_string(window.width()) + " wide, from " + ui::ZoomText(from) +
                             " at " + std::to_string(target.x) + "," + std::to_string(target.y));
                view->SetZoom(from);
                Settle();
                const QPoint mouse = InViewport(view->ViewPixel(QPoint(target.x, target.y)));
                MoveMouse(mouse - view->pos());
                const QPoint under = view->DiagramPoint(mouse - view->pos());
                while (view->Zoom() < 4.0) {
                    Wheel(mouse - view->pos(), 120, Qt::ControlModifier);
                    const QPoint now = view->DiagramPoint(mouse - view->pos());
                    const IPoint snapped =
                        Editor::SnapToGrid(IPoint(now.x(), now.y()), editor->GridStep);
                    const std::string position = ui::MousePositionText(snapped.x, snapped.y);
                    EXPECT_EQ(Panel(0, position), position) << ui::ZoomText(view->Zoom());
                    if (view->Zoom() < 2.0) continue;  // the page may still be too small
                    // Within the pixel the mouse pointed at when the steps began.
                    EXPECT_LE(std::abs(now.x() - under.x()), 1 + qCeil(1 / from))
                        << ui::ZoomText(view->Zoom()) << ": " << now.x() << "," << now.y();
                    EXPECT_LE(std::abs(now.y() - under.y()), 1 + qCeil(1 / from))
                        << ui::ZoomText(view->Zoom()) << ": " << now.x() << "," << now.y();
                    if (target == portC) {
                        EXPECT_EQ(main->PanelText(2), "Port: c");
                    }
                }
            }
        }
    }
}

// A zoom step by the keys keeps the window's middle; what then lies under the resting mouse
// shows in the status bar without a mouse move.
TEST_F(ViewZoom, StatusFollowsTheMouseThroughAZoomStepByTheKeys) {
    main->resize(900, 700);
    view->SetZoom(1.0);
    Area()->horizontalScrollBar()->setValue(0);
    Area()->verticalScrollBar()->setValue(0);
    Settle();
    const QPoint mouse = InViewport(view->ViewPixel(QPoint(176, 112)));  // over the port c
    MoveMouse(mouse - view->pos());
    SettleTick();
    ASSERT_EQ(main->PanelText(2), "Port: c");
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    const QPoint now = view->DiagramPoint(mouse - view->pos());
    ASSERT_GT(std::abs(now.x() - 176) + std::abs(now.y() - 112), 16);
    const IPoint snapped = Editor::SnapToGrid(IPoint(now.x(), now.y()), editor->GridStep);
    const std::string position = ui::MousePositionText(snapped.x, snapped.y);
    EXPECT_EQ(Panel(0, position), position);
    EXPECT_EQ(main->PanelText(2), "");
}

TEST_F(ViewZoom, ZoomedViewsPaintTheDiagramScaled) {
    Designer::Module& m = *editor->CurrentModule();
    m.AddWire({{48, 48}, {112, 48}, {112, 112}, {176, 112}});
    main->Tree().RefreshFolder("Wires");
    // Whether anything is drawn within a square of half-width reach (diagram points) around
    // the diagram point p, in view pixels.
    auto drawnNear = [&](const QImage& picture, QPoint p, int reach) {
        const QPoint from = view->ViewPixel(p - QPoint(reach, reach));
        const QPoint to = view->ViewPixel(p + QPoint(reach, reach));
        int dark = 0;
        for (int y = from.y(); y <= to.y(); ++y)
            for (int x = from.x(); x <= to.x(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
        return dark;
    };
    for (const auto& [zoom, name] :
         {std::pair{0.25, "module_view_zoom_25"}, std::pair{0.5, "module_view_zoom_50"},
          std::pair{2.0, "module_view_zoom_200"}}) {
        view->SetZoom(zoom);
        Area()->horizontalScrollBar()->setValue(0);
        Area()->verticalScrollBar()->setValue(0);
        Settle();
        SaveScreenshot(*main, name);
        const QImage picture = view->grab().toImage();
        // The port's symbol at the zoomed place; an empty stretch of page (no grid line at that
        // zoom's spacing inside it) where the zoom leaves nothing.
        EXPECT_GT(drawnNear(picture, QPoint(176, 112), 5), 0) << name;
        EXPECT_EQ(drawnNear(picture, QPoint(600, 500), 3), 0) << name;
    }
}

// Fit Drawing takes in everything the diagram draws: a long port name right of its port and a
// wire's label above its wire come out whole, with blank margin between them and the window's
// edges, in a wide window and a tall one.
TEST_F(ViewZoom, FitShowsThePortNamesAndWireLabelsWhole) {
    Designer::Module& m = *editor->CurrentModule();
    m.outPorts.front().name = "count_of_every_sample_seen_so_far";
    m.AddWire({{48, 48}, {176, 48}});
    m.UpdateBounds();
    main->Tree().RefreshFolder("Ports");
    main->Tree().RefreshFolder("Wires");
    ASSERT_NE(m.wires.front().labelPosition.y, 0);
    for (const QSize size : {QSize(1000, 600), QSize(700, 900)}) {
        main->resize(size);
        Settle();
        Key(Qt::Key_0);
        // Whatever the drawing puts in colour (the grid dots are black) lies within the window
        // with room to spare.
        const QImage shown = Area()->viewport()->grab().toImage();
        QRect ink;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y) & 0xffffff;
                if (pixel != 0xffffff && pixel != 0) ink |= QRect(x, y, 1, 1);
            }
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        ASSERT_FALSE(ink.isEmpty());
        const QRect room = shown.rect().adjusted(8, 8, -8, -8);
        EXPECT_TRUE(room.contains(ink))
            << ink.left() << "," << ink.top() << " to " << ink.right() << "," << ink.bottom()
            << " in " << shown.width() << "x" << shown.height();
    }
}

}  // namespace
}  // namespace QN::testing
