/*
 * Checks how each kind of shape draws itself by drawing onto a RecordingCanvas. The canvas logs
 * every call as a script line such as "Rectangle x1,y1 x2,y2" and keeps the pen, brush and font in
 * use with each call. Tests compare that script and those tools across three draw modes: Normal,
 * Selected in red, and Outline, which draws only the shape's lines with a NotXor pen. Handlers,
 * functions and texts also cache a hit rectangle in model coordinates when drawn, and one test
 * checks it stays so under another view. Instances are drawn against a project whose module M is
 * set up by the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "geometry_printers.h"
#include "platform/recording_canvas.h"
#include "project_fixture.h"

namespace QN::Designer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Scale 1 with the identity matrix, so model coordinates appear unchanged in the script.
const ViewTransform kEditorView(1.0, &IdentityMatrix);

// The pen colour and marker fill of a handler in its normal look.
constexpr Color kHandlerGreen{37, 124, 57};

// Draws the shape once on a fresh canvas and returns only the script lines.
std::vector<std::string> DrawScript(Shape& shape, DrawMode mode,
                                    const ViewTransform& view = kEditorView) {
    RecordingCanvas canvas;
    shape.Draw(&canvas, view, mode);
    return canvas.Script();
}

// ---- Ports ----

struct PortCase {
    const char* label;
    // Builds a new port for each case, so no drawing state carries over between cases.
    std::function<std::unique_ptr<Shape>()> make;
    DrawMode mode;
    // The view's scale; 2 draws at half size.
    double scale;
    std::vector<std::string> script;
};

TEST(DrawPort, NameAndOutlineOfEachKindInEachMode) {
    const IPoint at(100, 100);
    // Each port outline is a closed polygon spanning 5 either side of the position, 95 to 105
    // around (100,100). The input's triangle points toward +x, the output's toward −x, and the
    // generic port is a diamond. The name starts 10 right of and 8 above the position.
    const std::vector<PortCase> cases = {
        {"input",
         [&] { return std::make_unique<InPort>("in1", "int", at); },
         DrawMode::Normal,
         1,
         {"TextOut 110,92 in1", "Polygon 95,95 105,100 95,105 95,95"}},
        {"output",
         [&] { return std::make_unique<OutPort>("o", "int", at); },
         DrawMode::Selected,
         1,
         {"TextOut 110,92 o", "Polygon 95,100 105,95 105,105 95,100"}},
        {"generic",
         [&] { return std::make_unique<GPort>("g", "int", at); },
         DrawMode::Normal,
         1,
         {"TextOut 110,92 g", "Polygon 95,100 100,95 105,100 100,105 95,100"}},
        {"outline has no name",
         [&] { return std::make_unique<InPort>("in1", "int", at); },
         DrawMode::Outline,
         1,
         {"Polygon 95,95 105,100 95,105 95,95"}},
        // The outline scales with the view; the name keeps its pixel offset from the position.
        {"zoomed out",
         [&] { return std::make_unique<InPort>("in1", "int", at); },
         DrawMode::Normal,
         2,
         {"TextOut 60,42 in1", "Polygon 48,48 53,50 48,53 48,48"}},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto port = c.make();
        // At scale 2 each coordinate is halved and rounded up at halves: 95 becomes 48 and 105
        // becomes 53, while the name lands at 50+10, 50−8, that is 60,42.
        EXPECT_EQ(DrawScript(*port, c.mode, ViewTransform(c.scale, &IdentityMatrix)), c.script);
    }
}

// Normal fills the outline in blue with a copy pen and writes the name on a clear brush. Outline
// draws only the polygon, with NotXor and no fill. Selected turns both the name and the fill red.
TEST(DrawPort, FilledInNormalHollowNotXorInOutline) {
    InPort port("in1", "int", {100, 100});
    RecordingCanvas canvas;
    port.Draw(&canvas, kEditorView, DrawMode::Normal);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].font.color, clBlue);
    EXPECT_EQ(canvas.calls[0].brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.calls[1].pen, (Pen{PenMode::Copy, PenStyle::Solid, clBlue, 1}));
    EXPECT_EQ(canvas.calls[1].brush, (Brush{clBlue, BrushStyle::Solid}));

    canvas.calls.clear();
    port.Draw(&canvas, kEditorView, DrawMode::Outline);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].pen.mode, PenMode::NotXor);
    EXPECT_EQ(canvas.calls[0].brush.style, BrushStyle::Clear);

    canvas.calls.clear();
    port.Draw(&canvas, kEditorView, DrawMode::Selected);
    EXPECT_EQ(canvas.calls[0].font.color, clRed);
    EXPECT_EQ(canvas.calls[1].brush, (Brush{clRed, BrushStyle::Solid}));
}

// ---- Handlers, functions, texts ----

TEST(DrawHandler, BoxMarkerAndNameCacheTheirRectangle) {
    struct Row {
        ActionType actionType;
        DrawMode mode;
        std::vector<std::string> script;
    };
    // The box spans 100..118 by 50..67 and the marker triangle hangs below it down to 75, so the
    // hit rectangle 100,50 118,75 covers both. The asynchronous marker starts at 69, two below the
    // box. The name sits 2 inside the box's corner, and Outline leaves it out.
    const std::vector<Row> rows = {
        {ActionType::Handler,
         DrawMode::Normal,
         {"Polygon 100,67 109,75 118,67", "Rectangle 100,50 118,67",
          "TextRect 102,52 [100,50 118,67] h1"}},
        {ActionType::AsyncHandler,
         DrawMode::Normal,
         {"Polygon 100,69 109,75 118,69", "Rectangle 100,50 118,67",
          "TextRect 102,52 [100,50 118,67] h1"}},
        {ActionType::Trace,
         DrawMode::Outline,
         {"Polygon 100,67 109,75 118,67", "Rectangle 100,50 118,67"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.actionType));
        EHandler handler("h1", {100, 50}, {}, row.actionType);
        EXPECT_FALSE(handler.HitTest({100, 50}));  // never drawn yet
        RecordingCanvas canvas;
        handler.Draw(&canvas, kEditorView, row.mode);
        EXPECT_EQ(canvas.Script(), row.script);
        EXPECT_EQ(handler.hitRect, IRect(100, 50, 118, 75));
        // Even in Outline the marker's pen stays handler green.
        EXPECT_EQ(canvas.calls[0].pen.color, kHandlerGreen);
    }
}

// Normal fills the marker green, leaves the box unfilled and writes the name in maroon. Selected
// gives the marker a red pen and the name a red font.
TEST(DrawHandler, ColoursPerMode) {
    EHandler handler("h1", {100, 50}, {}, ActionType::Handler);
    RecordingCanvas canvas;
    handler.Draw(&canvas, kEditorView, DrawMode::Normal);
    EXPECT_EQ(canvas.calls[0].brush, (Brush{kHandlerGreen, BrushStyle::Solid}));
    EXPECT_EQ(canvas.calls[1].brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.calls[2].font.color, clMaroon);

    canvas.calls.clear();
    handler.Draw(&canvas, kEditorView, DrawMode::Selected);
    EXPECT_EQ(canvas.calls[0].pen.color, clRed);
    EXPECT_EQ(canvas.calls[2].font.color, clRed);
}

// The fiber's bar is a 2-wide maroon rectangle left of its ellipse, and the thread draws a second
// ellipse 2 larger on each side. Both get the hit rectangle 8,8 30,29, the outer ring's bounds, so
// the fiber's hit rectangle is larger than what it draws.
TEST(DrawFunction, FiberHasABarAndThreadADoubleRing) {
    Function fiber("f1", {10, 10}, FunctionType::Fiber);
    Function thread("f1", {10, 10}, FunctionType::Thread);
    RecordingCanvas canvas;
    fiber.Draw(&canvas, kEditorView, DrawMode::Normal);
    EXPECT_THAT(canvas.Script(), ElementsAre("Rectangle 8,10 10,27", "Ellipse 10,10 28,27",
                                             "TextRect 12,12 [10,10 28,27] f1"));
    EXPECT_EQ(canvas.calls[0].brush, (Brush{clMaroon, BrushStyle::Solid}));
    EXPECT_EQ(canvas.calls[2].font.color, clGreen);
    EXPECT_EQ(fiber.hitRect, IRect(8, 8, 30, 29));

    EXPECT_THAT(DrawScript(thread, DrawMode::Outline),
                ElementsAre("Ellipse 10,10 28,27", "Ellipse 8,8 30,29"));
    EXPECT_EQ(thread.hitRect, IRect(8, 8, 30, 29));
}

// Lines are written 13 apart, starting at the position, on a box reaching 2 beyond the text's top
// and left. Call 0 is that box with a yellow pen, and the first text line is drawn on a yellow
// brush.
TEST(DrawText, LinesOnAYellowBoxThatIsTheHitRectangle) {
    Text text("ab", {0, 0}, TextType::Annotation);
    text.lines.push_back("abcd");
    RecordingCanvas canvas;
    text.Draw(&canvas, kEditorView, DrawMode::Normal);
    EXPECT_THAT(canvas.Script(),
                ElementsAre("Rectangle -2,-2 30,28", "TextOut 0,0 ab", "TextOut 0,13 abcd"));
    EXPECT_EQ(canvas.calls[1].brush, (Brush{clYellow, BrushStyle::Solid}));
    EXPECT_EQ(canvas.calls[0].pen.color, clYellow);
    EXPECT_EQ(text.hitRect, IRect(-2, -2, 30, 28));

    // A text with no lines still gets a 4-by-4 box centred on its position, and that box becomes
    // the hit rectangle.
    Text empty;
    empty.position = IPoint(50, 50);
    EXPECT_THAT(DrawScript(empty, DrawMode::Selected), ElementsAre("Rectangle 48,48 52,52"));
    EXPECT_EQ(empty.hitRect, IRect(48, 48, 52, 52));

    RecordingCanvas outline;
    // Outline draws only the box, with a black NotXor pen and no fill.
    text.Draw(&outline, kEditorView, DrawMode::Outline);
    EXPECT_THAT(outline.Script(), ElementsAre("Rectangle -2,-2 30,28"));
    EXPECT_EQ(outline.calls[0].pen, (Pen{PenMode::NotXor, PenStyle::Solid, clBlack, 1}));
    EXPECT_EQ(outline.calls[0].brush.style, BrushStyle::Clear);
}

// Each listed type has its own font colour, and an unlisted value such as 42 falls back to black.
// Selected is red for every type.
TEST(DrawText, FontColourFollowsTheTextType) {
    const std::vector<std::pair<TextType, Color>> rows = {
        {TextType::Annotation, clBlack},
        {TextType::Comment, clGreen},
        {TextType::Private, Color{158, 15, 179}},
        {TextType::Protected, Color{120, 15, 176}},
        {TextType::Public, clNavy},
        {TextType::Preamble, clBlack},
        {TextType{42}, clBlack},
    };
    for (const auto& [type, color] : rows) {
        SCOPED_TRACE(static_cast<int>(type));
        Text text("x", {5, 5}, type);
        RecordingCanvas canvas;
        text.Draw(&canvas, kEditorView, DrawMode::Normal);
        EXPECT_EQ(canvas.calls.back().font.color, color);
        canvas.calls.clear();
        text.Draw(&canvas, kEditorView, DrawMode::Selected);
        EXPECT_EQ(canvas.calls.back().font.color, clRed);
    }
}

// A drawing through the printer's view must leave hit tests and bounds as the editor has them.
TEST(DrawCachedRectangles, StayInModelCoordinatesUnderAnotherView) {
    EHandler handler("h1", {100, 50}, {}, ActionType::Handler);
    Function function("f1", {10, 10}, FunctionType::Fiber);
    Text text("ab", {0, 0}, TextType::Comment);
    // The print view's offset of (−6,−6) shows in the script as +6 on both axes, so the handler
    // box at 100,50 comes out at 106,56.
    const ViewTransform printView(1.0, IPoint(-6, -6), &IdentityMatrix);
    const std::vector<std::pair<Shape*, const IRect*>> rows = {
        {&handler, &handler.hitRect}, {&function, &function.hitRect}, {&text, &text.hitRect}};
    for (const auto& [shape, hitRect] : rows) {
        RecordingCanvas canvas;
        shape->Draw(&canvas, kEditorView, DrawMode::Normal);
        const IRect editorRect = *hitRect;
        const auto editorScript = canvas.Script();
        canvas.calls.clear();
        shape->Draw(&canvas, printView, DrawMode::Normal);
        // The hit rectangle keeps the editor's numbers.
        EXPECT_EQ(*hitRect, editorRect);
        EXPECT_NE(canvas.Script(), editorScript);  // drawn where the printer's view puts it
    }
    RecordingCanvas canvas;
    handler.Draw(&canvas, printView, DrawMode::Normal);
    EXPECT_EQ(canvas.Script()[1], "Rectangle 106,56 124,73");
}

// ---- Wires ----

TEST(DrawWire, PenFollowsTheTypeUnlessSelectedOrOutline) {
    struct Row {
        WireType type;
        int width;
        Color color;
    };
    // Out-of-range types, 9 and −1, get a black one-pixel pen.
    const std::vector<Row> rows = {
        {WireType::Connector, 1, clNavy},
        {WireType::Wire, 2, clBlue},
        {WireType::Signal, 3, clBlue},
        {WireType::ConstSignal, 1, clBlue},
        {WireType::Event, 3, Color{32, 178, 170}},
        {WireType::Custom, 3, Color{139, 69, 19}},
        {WireType::QSignal, 3, Color{102, 153, 102}},
        {WireType::DirectSignal, 2, clGray},
        {WireType{9}, 1, clBlack},
        {WireType{-1}, 1, clBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        Wire wire("w1", IPolyline{{10, 10}, {50, 10}});
        wire.type = row.type;
        // Draws once in the given mode and returns the pen of the first polyline call.
        const auto pen = [&](DrawMode mode) {
            RecordingCanvas canvas;
            wire.Draw(&canvas, kEditorView, mode);
            return canvas.CallsOf(CanvasOp::Polyline).at(0).pen;
        };
        EXPECT_EQ(pen(DrawMode::Normal),
                  (Pen{PenMode::Copy, PenStyle::Solid, row.color, row.width}));
        // Selected keeps the type's width and only turns the colour red. Outline ignores the type
        // altogether.
        EXPECT_EQ(pen(DrawMode::Selected), (Pen{PenMode::Copy, PenStyle::Solid, clRed, row.width}));
        EXPECT_EQ(pen(DrawMode::Outline), (Pen{PenMode::NotXor, PenStyle::Solid, clBlue, 1}));
    }
}

TEST(DrawWire, NameCentredAboveTheLabelPositionThenBlueJunctionDots) {
    Wire wire("w1", IPolyline{{10, 10}, {50, 10}, {50, 40}});
    wire.junctions.push_back({50, 20});
    RecordingCanvas canvas;
    wire.Draw(&canvas, kEditorView, DrawMode::Selected);
    // The name's corner at 23,−3 lies 7 left of and 13 above (30,10), the middle of the first
    // segment. The junction dot at (50,20) spans from 3 before to 4 after it, 47..54.
    EXPECT_THAT(canvas.Script(), ElementsAre("Polyline 10,10 50,10 50,40", "TextOut 23,-3 w1",
                                             "Ellipse 47,17 54,24"));
    EXPECT_EQ(canvas.calls[0].brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.calls[1].font.color, clRed);
    EXPECT_EQ(canvas.calls[2].pen, (Pen{PenMode::Copy, PenStyle::Solid, clBlue, 1}));
    EXPECT_EQ(canvas.calls[2].brush, (Brush{clBlue, BrushStyle::Solid}));

    RecordingCanvas normal;
    wire.Draw(&normal, kEditorView, DrawMode::Normal);
    // In Normal the name is maroon.
    EXPECT_EQ(normal.calls[1].font.color, clMaroon);

    RecordingCanvas outline;
    wire.Draw(&outline, kEditorView, DrawMode::Outline);
    // Outline drops the name but keeps the junction dot, unfilled and drawn with a NotXor pen.
    EXPECT_THAT(outline.Script(), ElementsAre("Polyline 10,10 50,10 50,40", "Ellipse 47,17 54,24"));
    EXPECT_EQ(outline.calls[1].brush.style, BrushStyle::Clear);
    EXPECT_EQ(outline.calls[1].pen.mode, PenMode::NotXor);
}

TEST(DrawWire, NoLabelOnAnAxisAndNothingWithoutPoints) {
    Wire vertical("w1", IPolyline{{0, 10}, {0, 50}});  // label at (0, 30)
    // With the label point at x 0, the wire gets no name, only its line.
    EXPECT_THAT(DrawScript(vertical, DrawMode::Normal), ElementsAre("Polyline 0,10 0,50"));

    Wire empty;
    empty.junctions.push_back({5, 5});
    // With no points, even the junctions are left out.
    EXPECT_THAT(DrawScript(empty, DrawMode::Normal), IsEmpty());
}

// ---- Instances ----

class DrawInstance : public testing::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // Every test in this fixture draws against a project that holds module M.
        SymbolExampleModule("M");
    }
};

TEST_F(DrawInstance, PinsColumnsFrameTitleAndName) {
    // Pins are drawn 16 apart starting at y 332. The inputs in0 and in1 are boxes on the left,
    // followed by the generic g200 as a ring; out0 and then g201 sit on the right. Each pin's line
    // reaches the columns at 416 or 512. A column is 16 per row plus 17 high, so 3 rows give
    // 316..381, and the frame adds 16 for the title and 16 for the name: 300..397.
    Instance inst("M", "i1", "", {400, 300});
    inst.portMap["in0"] = "w1";
    RecordingCanvas canvas;
    inst.Draw(&canvas, kEditorView, DrawMode::Normal);
    EXPECT_THAT(
        canvas.Script(),
        ElementsAre(
            "Rectangle 396,328 405,337", "MoveTo 404,332", "LineTo 404,332 416,332",
            "TextRect 418,324 [416,324 464,340] in0", "Rectangle 396,344 405,353", "MoveTo 404,348",
            "LineTo 404,348 416,348", "TextRect 418,340 [416,340 464,356] in1",
            "Rectangle 524,328 533,337", "MoveTo 524,332", "LineTo 524,332 512,332",
            "TextRect 466,324 [464,324 512,340] out0", "Ellipse 396,360 405,369", "MoveTo 404,364",
            "LineTo 404,364 416,364", "TextRect 418,356 [416,356 464,372] g200",
            "Ellipse 524,344 533,353", "MoveTo 524,348", "LineTo 524,348 512,348",
            "TextRect 466,340 [464,340 512,356] g201", "Rectangle 416,316 465,381",
            "Rectangle 464,316 513,381", "Rectangle 416,300 513,397",
            "TextRect 420,300 [416,300 512,316] M", "TextRect 420,380 [416,380 512,396] i1"));
    // Only the connected pin is filled.
    EXPECT_EQ(canvas.calls[0].brush, (Brush{clBlue, BrushStyle::Solid}));
    // in1 has no entry in portMap, so its box is left unfilled.
    EXPECT_EQ(canvas.calls[4].brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.calls[0].pen.color, clBlack);
    EXPECT_EQ(canvas.calls[3].font.color, clBlack);
    // Calls 20 and 21 are the columns, drawn with a one-pixel pen. Call 22 is the frame, drawn
    // with a two-pixel pen, and call 23 is the title in green.
    EXPECT_EQ(canvas.calls[21].pen.width, 1);
    EXPECT_EQ(canvas.calls[22].pen.width, 2);
    EXPECT_EQ(canvas.calls[23].font.color, clGreen);
}

TEST_F(DrawInstance, OutlineStopsAfterTheFrameWithAWidePen) {
    Instance inst("M", "i1", "", {400, 300});
    RecordingCanvas canvas;
    inst.Draw(&canvas, kEditorView, DrawMode::Outline);
    EXPECT_THAT(canvas.CallsOf(CanvasOp::TextRect), IsEmpty());
    EXPECT_THAT(canvas.CallsOf(CanvasOp::TextOut), IsEmpty());
    EXPECT_EQ(canvas.Script().back(), "Rectangle 416,300 513,397");
    // The canvas is left holding the frame's two-pixel pen.
    EXPECT_EQ(canvas.pen.width, 2);
    EXPECT_EQ(canvas.calls[0].pen.mode, PenMode::NotXor);
    EXPECT_EQ(canvas.calls[0].brush.style, BrushStyle::Clear);
}

TEST_F(DrawInstance, PackageTemplateAndPortlessModules) {
    // A template module inside a package; the instance supplies "int" as its argument.
    Module& t = GetProject().modules.emplace_back("pkg::T");
    t.templateParameters = "class X";
    Instance inst("pkg::T", "i2", "int", {0, 100});
    RecordingCanvas canvas;
    inst.Draw(&canvas, kEditorView, DrawMode::Selected);
    // No ports: both columns 17 high, the frame 49.
    EXPECT_THAT(
        canvas.Script(),
        ElementsAre("Rectangle 16,116 65,133", "Rectangle 64,116 113,133",
                    "Rectangle 16,100 113,149", "TextRect 20,100 [16,100 112,116] ::T<int>",
                    "TextRect 20,132 [16,132 112,148] i2", "TextOut 16,84 template<class X>"));
    // Calls 3 and 5 are the title and the template line, both red when selected. The template line
    // sits 16 above the frame, at y 84.
    EXPECT_EQ(canvas.calls[3].font.color, clRed);
    EXPECT_EQ(canvas.calls[5].font.color, clRed);

    RecordingCanvas normal;
    inst.Draw(&normal, kEditorView, DrawMode::Normal);
    // In Normal the template line is maroon.
    EXPECT_EQ(normal.calls[5].font.color, clMaroon);
}

TEST_F(DrawInstance, MissingModuleShowsItsNameInAFrame) {
    Instance inst("Foo", "i1", "", {10, 20});
    RecordingCanvas canvas;
    inst.Draw(&canvas, kEditorView, DrawMode::Normal);
    // The frame reaches 8 to the left of and above the text's position at 10,20.
    EXPECT_THAT(canvas.Script(),
                ElementsAre("Rectangle 2,12 109,41", "TextOut 10,20 Foo not found"));
    EXPECT_EQ(canvas.calls[0].pen.color, clMaroon);
    EXPECT_EQ(canvas.calls[0].brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.calls[1].font.color, clBlue);

    RecordingCanvas selected;
    inst.Draw(&selected, kEditorView, DrawMode::Selected);
    EXPECT_EQ(selected.calls[0].pen.color, clRed);
    EXPECT_EQ(selected.calls[1].font.color, clRed);

    // Outline draws nothing for a missing module.
    EXPECT_THAT(DrawScript(inst, DrawMode::Outline), IsEmpty());
}

}  // namespace
}  // namespace QN::Designer
