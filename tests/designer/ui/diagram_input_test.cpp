// The module diagram under the mouse and the keyboard, as a user works it: the status panels
// follow every change, and the right button that ends a wire does nothing more.
#include "three_ports_fixture.h"
#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/module_view.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace QN::testing {
namespace {

using Designer::IPoint;

class DiagramInput : public ThreePortsTest {
protected:
    // A click as the window system delivers it: to whatever lies at that point of the window,
    // with the context-menu request a right button brings.
    void ClickInWindow(QWidget* widget, QPoint at, Qt::MouseButton button) {
        QWindow* window = main->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window, button, Qt::NoModifier, widget->mapTo(main, at));
        Settle();
    }
};

TEST_F(DiagramInput, StatusPanelsFollowTheSelectionAndTheDiagram) {
    QWidget* view = editor->ModuleView;
    // Over the port a.
    QTest::mouseMove(view, QPoint(48, 48));
    Settle();
    EXPECT_EQ(main->PanelText(2), "Port: a");
    EXPECT_EQ(main->PanelText(3), "No selections");

    // A rubber band around all three, with no mouse move after it.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(16, 16));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(208, 144));
    Settle();
    ASSERT_EQ(editor->Selection.size(), 3u);
    EXPECT_EQ(main->PanelText(3), "Selection: 3 objects");

    // Deleted with the editor's button: what lay under the mouse and the selection are gone
    // from the panels by the window's next tick, without a mouse move over the diagram.
    RealDialogs real;
    ModalAnswers answers;
    answers.Click("Yes");
    SettleTick();  // the window's tick enables the editor's Delete button
    ASSERT_TRUE(editor->DeleteBtn->isEnabled());
    ClickAt(editor->DeleteBtn);
    ASSERT_TRUE(answers.WaitAllGiven());
    SettleTick();
    SettleTick();
    EXPECT_TRUE(editor->CurrentModule()->inPorts.empty());
    EXPECT_EQ(main->PanelText(2), "");
    EXPECT_EQ(main->PanelText(3), "No selections");
}

// The mouse panel names the tool a button chose and what a held button does, by the window's
// next tick.
TEST_F(DiagramInput, MousePanelNamesTheToolAndTheHeldButton) {
    // The window's tick writes the panel: waited for, the cap far beyond the tick.
    auto mousePanel = [&](const std::string& expected) {
        static_cast<void>(QTest::qWaitFor([&] { return main->PanelText(1) == expected; }, 10000));
        return main->PanelText(1);
    };
    struct Row {
        QToolButton* button;
        const char* shown;
    };
    const Row rows[] = {
        {editor->NewInportBtn, "Mouse: Insert Input Port"},
        {editor->NewWireBtn, "Mouse: Insert Wire"},
        {editor->NewHandlerBtn, "Mouse: Insert Event Handler"},
        {editor->NewTextBtn, "Mouse: Insert Text"},
        {editor->ArrowBtn, "Mouse: Arrow"},
    };
    for (const Row& row : rows) {
        ClickAt(row.button);
        EXPECT_EQ(mousePanel(row.shown), row.shown);
    }

    // A band around the port a, then a drag of it.
    QWidget* view = editor->ModuleView;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(24, 24));
    QTest::mouseMove(view, QPoint(72, 72));
    EXPECT_EQ(mousePanel("Mouse: Active Selection"), "Mouse: Active Selection");
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(72, 72));
    Settle();
    ASSERT_EQ(editor->Selection.size(), 1u);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(48, 48));
    QTest::mouseMove(view, QPoint(80, 48));
    EXPECT_EQ(mousePanel("Mouse: Drag Selection"), "Mouse: Drag Selection");
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(80, 48));
    EXPECT_EQ(mousePanel("Mouse: Arrow"), "Mouse: Arrow");
}

TEST_F(DiagramInput, RightButtonEndsTheWireWithoutThePopup) {
    QWidget* view = editor->ModuleView;
    // With the arrow tool the right button opens the module popup.
    ClickInWindow(view, QPoint(300, 300), Qt::RightButton);
    EXPECT_TRUE(main->ModulePopupMenu->isVisible());
    main->ModulePopupMenu->hide();
    Settle();

    ClickAt(editor->NewWireBtn);
    ClickInWindow(view, QPoint(48, 48), Qt::LeftButton);
    ClickInWindow(view, QPoint(176, 48), Qt::LeftButton);
    ClickInWindow(view, QPoint(176, 80), Qt::RightButton);
    ASSERT_EQ(editor->CurrentModule()->wires.size(), 1u);
    EXPECT_FALSE(main->ModulePopupMenu->isVisible());

    // With no points collected the right button is a popup request again.
    ClickInWindow(view, QPoint(300, 300), Qt::RightButton);
    EXPECT_TRUE(main->ModulePopupMenu->isVisible());
    main->ModulePopupMenu->hide();
}

// The editor's own page tabs and its header page offer the module popup as the diagram does.
TEST_F(DiagramInput, TheEditorsPageTabsAndHeaderOfferTheModulePopup) {
    QTabBar* tabs = editor->ModulePages->tabBar();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        ClickInWindow(tabs, tabs->tabRect(page).center(), Qt::RightButton);
        EXPECT_TRUE(main->ModulePopupMenu->isVisible());
        main->ModulePopupMenu->hide();
        Settle();
    }
    editor->ModulePages->setCurrentIndex(2);
    Settle();
    ClickInWindow(editor->HeaderEdit, QPoint(40, 40), Qt::RightButton);
    EXPECT_TRUE(main->ModulePopupMenu->isVisible());
    main->ModulePopupMenu->hide();
}

}  // namespace
}  // namespace QN::testing
