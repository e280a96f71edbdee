/*
 * These tests record the canvas calls DrawOverlay makes for tool previews, selection marks, wire
 * legs and the rubber band. The Overlay helper draws into a fresh RecordingCanvas and returns its
 * calls. AllNotXor checks the pen mode of every call that draws.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/recording_canvas.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

std::vector<CanvasCall> Overlay(ModuleEditorCore& editor) {
    RecordingCanvas canvas;
    editor.DrawOverlay(&canvas);
    return canvas.calls;
}

bool AllNotXor(const std::vector<CanvasCall>& calls) {
    // MoveTo draws nothing, so its pen is not checked.
    for (const CanvasCall& c : calls)
        if ((c.op != CanvasOp::MoveTo) && c.pen.mode != PenMode::NotXor) return false;
    return true;
}

TEST_F(EditorTest, ToolPreviewFollowsTheMouseAsAnOutlineButNeverAtTheOrigin) {
    editor.SelectTool(MouseState::InsertGPort);
    EXPECT_TRUE(Overlay(editor).empty());
    editor.MouseMove(3, 2);  // snaps to (0, 0): no preview there
    EXPECT_TRUE(Overlay(editor).empty());
    editor.MouseMove(100, 50);
    const auto calls = Overlay(editor);
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(AllNotXor(calls));
    // (100, 50) snaps to (96, 48). The preview is a diamond with points 5 pixels from that center.
    EXPECT_EQ(Describe(calls.back()), "Polygon 91,48 96,43 101,48 96,53 91,48");
}

TEST_F(EditorTest, InstancePreviewNeedsAPaletteModule) {
    GetProject().AddModule("sub").AddInPort(InPort("a", "", {0, 0}));
    editor.SelectTool(MouseState::InsertInstance);
    editor.MouseMove(100, 50);
    EXPECT_TRUE(Overlay(editor).empty());
    host.palette = "sub";
    // No move comes between these two draws, so the overlay reads the palette module when it
    // draws.
    EXPECT_FALSE(Overlay(editor).empty());
}

TEST_F(EditorTest, SelectionIsRedUntilDraggedThenOutlined) {
    M().AddInPort(InPort("in1", "", {32, 32}));
    editor.Selection = {&M().inPorts[0]};
    auto calls = Overlay(editor);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().pen.color, clRed);
    EXPECT_EQ(calls.back().pen.mode, PenMode::Copy);
    // A press on a selected shape enters Drag, and the selection is then drawn only as a NotXor
    // outline.
    editor.MouseDown(MouseButton::Left, false, 32, 32);
    ASSERT_EQ(editor.MouseState, MouseState::Drag);
    EXPECT_TRUE(AllNotXor(Overlay(editor)));
}

TEST_F(EditorTest, WireLegsRunHorizontallyThenVerticallyToTheMouse) {
    editor.SelectTool(MouseState::InsertWire);
    Click(16, 16);
    editor.MouseMove(64, 48);
    std::vector<std::string> dotted;
    for (const CanvasCall& c : Overlay(editor))
        if (c.op == CanvasOp::LineTo && c.pen.style == PenStyle::Dot) dotted.push_back(Describe(c));
    EXPECT_EQ(dotted, (std::vector<std::string>{"LineTo 16,16 64,16", "LineTo 64,16 64,48"}));
}

TEST_F(EditorTest, RubberBandShowsOnlyOnceTheMouseLeavesTheAnchor) {
    editor.MouseDown(MouseButton::Left, false, 192, 192);
    editor.MouseMove(193, 191);  // still snaps to the anchor
    EXPECT_TRUE(Overlay(editor).empty());
    editor.MouseMove(260, 150);
    const auto calls = Overlay(editor);
    ASSERT_EQ(calls.size(), 1u);
    // The rectangle runs to the raw mouse point (260, 150), not its snapped (256, 144). It is
    // given smaller corner first.
    EXPECT_EQ(Describe(calls[0]), "Rectangle 192,150 260,192");
    EXPECT_EQ(calls[0].pen.mode, PenMode::NotXor);
}

}  // namespace
}  // namespace QN::Editor::testing
