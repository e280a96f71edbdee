#include "ui_fixture.h"

#include "designer/ui/forms/main_form.h"
#include "support/menu_access_keys.h"

#include <QMenuBar>

namespace QN::testing {
namespace {

using MenuAccessKeysTest = UiTest;

// Alt+letter and the letter in an open menu reach one entry each: no menu of the window, its
// submenus and the module pages' popup included, gives two entries the same access key.
TEST_F(MenuAccessKeysTest, NoMenuGivesTwoEntriesOneAccessKey) {
    TMainForm& form = Start();
    const QMenuBar& bar = *form.menuBar();
    EXPECT_GT(MenuEntries(bar.actions()), 15);
    std::vector<std::string> repeated = RepeatedAccessKeys(bar);
    CollectRepeatedAccessKeys("module popup", form.ModulePopupMenu->actions(), repeated);
    EXPECT_EQ(repeated, std::vector<std::string>{});
}

}  // namespace
}  // namespace QN::testing
