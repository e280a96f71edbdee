// Fresh settings beside a kernel that came with the designer: the Designer Properties page shows
// that kernel, and what the page does with a pick reads the same value the page shows.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "designer/model/bundled_tools.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "property_window_fixture.h"

namespace QN::testing {
namespace {

using FreshSettings = PropertyWindowTest;

// Choosing a compiler with the keyboard takes it without a box, and the library folder the page
// shows follows it, while no folder setting gets written that would tie the settings to this
// installation.
TEST_F(FreshSettings, ACompilerIsChosenAgainstTheKernelThatCameWithTheDesigner) {
    const std::string kernel = Designer::BundledKernelFolder();
    ASSERT_FALSE(kernel.empty()) << "the test program sees no kernel beside it";
    SetSetting("Compiler", "Visual C++ 2005");
    StartOnProject();
    form->Tree().DesignTree->setCurrentItem(form->Tree().ProjectNode()->parent());
    QApplication::processEvents();
    EXPECT_EQ(Row("ORN_include"), kernel);
    EXPECT_EQ(Row("ORN_lib"), kernel + "\\VC8");

    EnterRow("Compiler");
    ValueListEditor& grid = *form->Properties().PropertyList;
    auto* list = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(grid.Row(), 1)));
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Setting("Compiler") == "Visual C++ 2008"; }, 60000));
    QApplication::processEvents();
    EXPECT_TRUE(scripted->Of("message").empty()) << scripted->Of("message").front();
    EXPECT_EQ(Designer::OrnLibInEffect(), kernel + "\\VC9");
    EXPECT_EQ(Setting("ORN_include"), "");
    EXPECT_EQ(Setting("ORN_lib"), "");
}

}  // namespace
}  // namespace QN::testing
