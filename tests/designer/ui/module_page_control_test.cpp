#include "ui_fixture.h"

#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace QN::testing {
namespace {

// What a page control shows: the tab captions, which tabs the bar shows, the current tab, the
// page in front.
struct Shown {
    std::vector<std::string> captions;
    std::vector<bool> visible;
    int current = -1;
    std::string front;
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(ModulePageControl& control) {
    Shown shown;
    for (int i = 0; i < control.PageCount(); ++i) {
        shown.captions.push_back(control.tabText(i).toStdString());
        shown.visible.push_back(control.tabBar()->isTabVisible(i));
    }
    shown.current = control.currentIndex();
    if (TTabSheet* page = control.ActivePage()) shown.front = page->Caption;
    return shown;
}

void Add(ModulePageControl& control, const std::string& caption) {
    control.AddPage(new TTabSheet(caption));
}

using Steps = std::function<void(ModulePageControl&)>;

// The control after the steps, run in a shown window with or without a batch around them.
Shown After(const Steps& steps, bool batched) {
    QWidget window;
    auto* control = new ModulePageControl(&window);
    window.resize(500, 300);
    control->resize(500, 300);
    Add(*control, "Home");
    for (const char* caption : {"a", "b", "c"}) Add(*control, caption);
    control->ActivatePage(2);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (batched) {
        const ModulePageControl::Batch batch(*control);
        steps(*control);
    } else {
        steps(*control);
    }
    QCoreApplication::processEvents();
    return ShownBy(*control);
}

class ModulePageControlTest : public UiTest {};

// While a batch lives the bar leaves most tabs out of its layout; afterwards every tab is back,
// in its place, and the current page is the one it would be without the batch, also when pages
// are activated or the current one freed meanwhile.
TEST_F(ModulePageControlTest, ABatchEndsAsTheSameStepsWithoutOne) {
    const std::vector<std::pair<const char*, Steps>> cases{
        {"pages added",
         [](ModulePageControl& c) {
             for (const char* caption : {"d", "e", "f&g"}) Add(c, caption);
         }},
        {"all freed from the end, Home first, then added",
         [](ModulePageControl& c) {
             c.ActivatePage(0);
             for (int i = c.PageCount() - 1; i >= 1; --i) c.FreePage(i);
             for (const char* caption : {"x", "y"}) Add(c, caption);
         }},
        {"the current page freed",
         [](ModulePageControl& c) {
             Add(c, "d");
             c.FreePage(c.currentIndex());
             Add(c, "e");
         }},
        {"pages activated meanwhile",
         [](ModulePageControl& c) {
             Add(c, "d");
             c.ActivatePage(4);
             c.ActivatePage(1);
             Add(c, "e");
             c.FreePage(3);
         }},
        {"a nested batch",
         [](ModulePageControl& c) {
             {
                 const ModulePageControl::Batch inner(c);
                 Add(c, "d");
             }
             c.ActivatePage(4);
         }},
    };
    for (const auto& [what, steps] : cases) {
        const Shown plain = After(steps, false);
        const Shown batched = After(steps, true);
        EXPECT_EQ(batched, plain) << what;
        EXPECT_EQ(std::count(batched.visible.begin(), batched.visible.end(), true),
                  static_cast<long>(batched.visible.size()))
            << what;
    }
}

}  // namespace
}  // namespace QN::testing
