/*
 * Drives the palette panel of a started main form: buttons added by category and module name, the
 * preview in InstForm for the pointed-at or selected button, and the buttons a reopened project
 * gets. Every test works on the project from GetProject, calls the panel's methods directly and
 * reads the results back from the panel, the status panel and InstForm.
 */
#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/widgets/category_buttons.h"

#include <QTreeWidget>

namespace QN::testing {
namespace {

using Designer::GetProject;

using PaletteTest = UiTest;

// A button in "Current Project" stands for the bare module name, and a button in any other
// category for category::module. Adding the same pair again returns the existing item, so the
// category keeps one child. Category lookup is case-sensitive ("Lib" finds nothing), and a null
// category finds no button. Deleting from an unknown category does nothing.
TEST_F(PaletteTest, ButtonsStandForQualifiedNamesAndAreNeverDoubled) {
    TMainForm& form = Start();
    QTreeWidgetItem* own = form.PalettePanel().AddPaletteButton("Current Project", "m1");
    QTreeWidgetItem* lib = form.PalettePanel().AddPaletteButton("lib", "m1");
    EXPECT_EQ(form.PalettePanel().AddPaletteButton("lib", "m1"), lib);
    EXPECT_EQ(form.PalettePanel().FindPaletteCategory("lib")->childCount(), 1);
    EXPECT_EQ(Palette::ButtonModuleName(own), "m1");
    EXPECT_EQ(Palette::ButtonModuleName(lib), "lib::m1");
    EXPECT_EQ(form.PalettePanel().FindPaletteItem("Lib", "m1"), nullptr);
    EXPECT_EQ(form.PalettePanel().FindCategoryButton(nullptr, "m1"), nullptr);
    form.PalettePanel().DeletePaletteButton("lib", "m1");
    form.PalettePanel().DeletePaletteButton("nothing", "m1");
    EXPECT_EQ(form.PalettePanel().FindPaletteItem("lib", "m1"), nullptr);
    // With its only other button deleted and none selected, the panel reports an empty module
    // name.
    EXPECT_EQ(form.PalettePanel().SelectedPaletteModule(), "");
}

TEST_F(PaletteTest, PointingAndSelectingShowThePreview) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    GetProject().FindModule("m1")->AddInPort(
        Designer::InPort("in1", "int", Designer::IPoint(16, 16)));
    GetProject().FindModule("m1")->UpdateSymbolSize();
    QTreeWidgetItem* button = form.PalettePanel().FindPaletteItem("Current Project", "m1");
    QTreeWidgetItem* missing = form.PalettePanel().AddPaletteButton("lib", "gone");

    // The button names a module the project does not have, yet it still gets a preview: 40 by 80,
    // titled with its qualified name, with the status saying Hot.
    form.PalettePanel().CategoryButtons1HotButton(nullptr, missing);
    EXPECT_EQ(form.PanelText(3), "Hot: lib::gone");
    EXPECT_TRUE(InstForm->isVisible());
    EXPECT_EQ(InstForm->size(), QSize(40, 80));
    EXPECT_EQ(InstForm->windowTitle().toStdString(), "lib::gone");

    // Leaving the buttons with none selected hides the preview.
    form.PalettePanel().CategoryButtons1HotButton(nullptr, nullptr);
    EXPECT_FALSE(InstForm->isVisible());

    // Selecting a button makes its bare name the selected module, because it sits under Current
    // Project.
    form.PalettePanel().CategoryButtons1->setCurrentItem(button);
    EXPECT_EQ(form.PalettePanel().SelectedPaletteModule(), "m1");
    // With no button pointed at, the preview falls back to the selected button. The status says
    // Selected, and the window shows m1, wider than 40 now that m1 has a port and its symbol size
    // was updated.
    form.PalettePanel().CategoryButtons1HotButton(nullptr, nullptr);
    EXPECT_EQ(form.PanelText(3), "Selected: m1");
    EXPECT_TRUE(InstForm->isVisible());
    EXPECT_EQ(InstForm->ModuleName(), "m1");
    EXPECT_GT(InstForm->width(), 40);

    // A selection change resets the editor's tool preview.
    TModuleForm* editor = form.Pages().ActiveModuleForm();
    editor->ModelPoint = Designer::IPoint(5, 5);
    // The editor's model point goes back to the origin, so a stale tool position is not kept after
    // a new selection.
    form.PalettePanel().CategoryButtons1SelectedItemChange(nullptr, button);
    EXPECT_EQ(editor->ModelPoint, Designer::IPoint(0, 0));

    // Hiding the palette hides the preview with it.
    form.PalettePanel().Hide();
    EXPECT_FALSE(InstForm->isVisible());
    form.PalettePanel().ClearPaletteSelection();
    EXPECT_EQ(form.PalettePanel().SelectedPaletteModule(), "");
}

// m1 and the test module t1 are saved, then the project is reopened from disk, so the palette is
// rebuilt by the open and not by AddModulePage. t1 gets a page but no button, and the package
// module pkg::p1 gets neither.
TEST_F(PaletteTest, OpenedProjectsGiveButtonsToNonTestModulesOnly) {
    TMainForm& form = Start();
    form.Modules().AddModulePage("m1");
    form.Modules().AddModulePage("t1");
    GetProject().FindModule("t1")->test = true;
    GetProject().packages.insert("pkg.orn");
    GetProject().modules.emplace_back("pkg::p1");
    GetProject().modules.emplace_back("pkg::pt").test = true;
    // The fake save dialog returns this path, so Save As writes there without asking.
    dialogs->saveFiles.push_back(folder / "p.orn");
    form.Project().ProjectSaveAsBtnClick(nullptr);
    form.Project().OpenProject(folder / "p.orn");
    EXPECT_NE(form.PalettePanel().FindPaletteItem("Current Project", "m1"), nullptr);
    EXPECT_EQ(form.PalettePanel().FindPaletteItem("Current Project", "t1"), nullptr);
    // Test modules get a page, package modules none.
    EXPECT_GT(form.Pages().FindModulePage("t1"), 0);
    EXPECT_EQ(form.Pages().FindModulePage("pkg::p1"), -1);
}

}  // namespace
}  // namespace QN::testing
