/*
 * Checks how a Module's bounds rectangle grows. Ports, wires and instances widen it as soon as
 * they are added. Handlers, functions and texts only count once Draw has measured them, and a
 * print never counts. DrawnBounds draws on a throwaway RecordingCanvas with the identity editor
 * view and returns the bounds as they stand afterwards. Instances find their module by name
 * through the fixture's project, and one whose module is absent adds nothing. The last test reads
 * the order of the canvas calls to check the layering of a drawing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "geometry_printers.h"
#include "platform/recording_canvas.h"
#include "project_fixture.h"

namespace QN::Designer {
namespace {

// Scale 1, no offset and the identity orientation, so screen coordinates equal model coordinates.
const ViewTransform kEditorView(1.0, &IdentityMatrix);

IRect DrawnBounds(Module& m) {
    RecordingCanvas canvas;
    m.Draw(&canvas, kEditorView);
    return m.bounds;
}

class ModuleExtents : public testing::ProjectFixture {};

TEST_F(ModuleExtents, EmptyModuleAndTheEmptyStartRectangle) {
    Module m;
    m.UpdateBounds();
    EXPECT_EQ(m.bounds, IRect(0, 0, 0, 0));
    // With nothing to draw, a drawing leaves the all-zero rectangle in place.
    EXPECT_EQ(DrawnBounds(m), IRect(0, 0, 0, 0));

    m.AddInPort(InPort("in1", "int", {100, 200}));
    // A port's rectangle reaches 5 on each side of its position, so (100, 200) gives (95,
    // 195)-(105, 205).
    EXPECT_EQ(m.bounds, IRect(95, 195, 105, 205));  // the origin is not part of the union

    Module lone;
    // "Missing" is not in the project, so the instance has an empty rectangle and the bounds stay
    // at zero.
    lone.AddInstance(Instance("Missing", "i1", "", {50, 50}));
    EXPECT_EQ(lone.bounds, IRect(0, 0, 0, 0));
}

// Handlers, functions and texts learn their extent only when drawn.
TEST_F(ModuleExtents, DrawnElementsWidenTheBoundsOnlyAfterADrawing) {
    Module m;
    m.AddInPort(InPort("in1", "int", {100, 200}));
    m.AddHandler(EHandler("h1", {100, 50}, {}, ActionType::Handler));
    m.AddFunction(Function("f1", {300, 300}, FunctionType::Thread));
    m.prints.push_back(EHandler("log", {-500, -500}, {}, ActionType::Log));
    EXPECT_EQ(m.bounds, IRect(95, 195, 105, 205));
    m.UpdateBounds();
    // A refresh before any drawing still sees only the port, because the handler and function have
    // not been measured yet.
    EXPECT_EQ(m.bounds, IRect(95, 195, 105, 205));

    // Top 50 comes from the handler at (100, 50), right 320 and bottom 319 from the function at
    // (300, 300), and left 95 still from the port.
    EXPECT_EQ(DrawnBounds(m), IRect(95, 50, 320, 319));  // prints are never drawn

    m.AddText(Text("note", {0, 400}, TextType::Annotation));
    // AddText does not widen the bounds by itself; the text at (0, 400) reaches left -2 and bottom
    // 415 only after the next drawing.
    EXPECT_EQ(m.bounds, IRect(95, 50, 320, 319));
    EXPECT_EQ(DrawnBounds(m), IRect(-2, 50, 320, 415));
}

TEST_F(ModuleExtents, WiresAndInstancesContributeTheirRectangles) {
    Module& inner = ProjectModule("Inner");
    inner.AddOutPort(OutPort("o", "int", {0, 0}));
    Module& m = ProjectModule("Outer");
    m.AddWire(IPolyline{{10, 10}, {10, 60}});
    m.AddInstance(Instance("Inner", "i1", "", {200, 100}));
    // The wire's rectangle starts one pixel before (10, 10), and the instance of Inner spans 129
    // by 65 from (200, 100) to (329, 165).
    EXPECT_EQ(m.bounds, IRect(9, 9, 329, 165));
}

// The symbol of a module follows its ports on every refresh, also on a drawing.
TEST_F(ModuleExtents, DrawingRenewsTheSymbolSize) {
    Module m;
    m.inPorts.push_back(InPort("a", "int", {0, 0}));
    m.inPorts.push_back(InPort("b", "int", {0, 16}));
    // The ports were pushed directly, bypassing AddInPort, so only the drawing's refresh
    // recomputes symbolSize: two inputs give 129 by 81.
    DrawnBounds(m);
    EXPECT_EQ(m.symbolSize, IPoint(129, 81));
}

TEST_F(ModuleExtents, DrawingOrderPutsWiresOverInstancesAndTextsOnTop) {
    ProjectModule("Inner");
    Module& m = ProjectModule("Outer");
    m.AddText(Text("t", {0, 0}, TextType::Annotation));
    m.AddFunction(Function("f", {0, 0}, FunctionType::Fiber));
    m.AddHandler(EHandler("h", {0, 0}, {}, ActionType::Handler));
    m.AddWire(IPolyline{{10, 10}, {10, 60}});
    m.AddInstance(Instance("Inner", "i1", "", {200, 100}));
    m.AddGPort(GPort("g", "int", {7, 7}));
    m.AddOutPort(OutPort("o", "int", {8, 8}));
    m.AddInPort(InPort("i", "int", {9, 9}));

    RecordingCanvas canvas;
    m.Draw(&canvas, kEditorView);
    std::vector<std::string> texts;
    // Every call that carries text is collected in call order, and each polyline becomes "(wire)"
    // so the wire's place in the sequence shows.
    for (const CanvasCall& call : canvas.calls) {
        if (!call.text.empty()) texts.push_back(call.text);
        if (call.op == CanvasOp::Polyline) texts.push_back("(wire)");
    }
    // The expected order is inputs, outputs and generic ports, then the instance (module name,
    // then instance name), then the wire with its name w1 from AddWire, and the handler, function
    // and text last.
    EXPECT_THAT(
        texts, ::testing::ElementsAre("i", "o", "g", "Inner", "i1", "(wire)", "w1", "h", "f", "t"));
}

}  // namespace
}  // namespace QN::Designer
