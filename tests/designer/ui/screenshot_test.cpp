/*
 * Drives the main window into two states and saves a screenshot of each: first the empty home page
 * at a fixed size, then a project with a producer module and a consumer module, with a wire
 * selected in the tree. The modules are filled in through the project model, and the tree and
 * timer are then brought up to date by hand before the second capture.
 */
#include "ui_fixture.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/logic/tree_nodes.h"

#include <QTest>
#include <QTreeWidget>

namespace QN::testing {
namespace {

using ScreenshotTest = UiTest;

TEST_F(ScreenshotTest, HomePageAndTwoModulesWithAWireSelected) {
    TMainForm& form = Start();
    // A fixed 1180 by 760 size keeps both captures the same size, whatever size the window would
    // have by default.
    form.resize(1180, 760);
    SaveScreenshot(form, "home");

    form.Modules().AddModulePage("producer");
    // The page has added the module to the project, so it is fetched by name and edited directly
    // through the model rather than through the page.
    Designer::Module* producer = Designer::GetProject().FindModule("producer");
    producer->AddOutPort(Designer::OutPort("out1", "int", Designer::IPoint(400, 160)));
    producer->AddInPort(Designer::InPort("in1", "int", Designer::IPoint(96, 160)));
    // The wire runs from in1's point (96, 160) to out1's point (400, 160), so it joins the two
    // ports on one horizontal line.
    producer->AddWire(Designer::IPolyline{{Designer::IPoint(96, 160), Designer::IPoint(400, 160)}});
    producer->AddHandler(Designer::EHandler("onTick", Designer::IPoint(208, 256), {"in1"},
                                            Designer::ActionType::Handler));
    form.Modules().AddModulePage("consumer");
    Designer::Module* consumer = Designer::GetProject().FindModule("consumer");
    consumer->AddInPort(Designer::InPort("in1", "int", Designer::IPoint(96, 96)));
    // The consumer holds p1, an instance of the producer module, so the second module uses the
    // first.
    consumer->AddInstance(Designer::Instance("producer", "p1", "", Designer::IPoint(208, 160)));
    // The folders are refreshed after the selection because the ports, wire and handler were added
    // to the model without going through the tree.
    form.Tree().SelectNode(form.Tree().ProjectNode()->child(0));
    form.Tree().RefreshFolder("Ports");
    form.Tree().RefreshFolder("Wires");
    form.Tree().RefreshFolder("Functions");
    QTreeWidgetItem* wires = form.Tree().FindFolderNode("Wires");
    // Stops the test here if the Wires folder is missing, before child(0) would be called on a
    // null item.
    ASSERT_NE(wires, nullptr);
    form.Tree().DesignTree->expandAll();
    form.Tree().SelectNode(wires->child(0));
    // Runs the main timer's handler once by hand, so that whatever it updates is current before
    // the capture.
    form.MainTimerTimer(nullptr);
    SaveScreenshot(form, "two_modules_wire");
}

}  // namespace
}  // namespace QN::testing
