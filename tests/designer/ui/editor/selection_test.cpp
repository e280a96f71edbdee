/*
 * These tests check selection and the press, move and release state machine on three ports. They
 * cover which state a press leads to, rubber-band select and toggle, dragging in grid steps, the
 * key table, status texts and the tool buttons. Each case reads the editor's Selection, MouseState
 * and Dirty fields and the host's log and flags.
 */
#include <gtest/gtest.h>

#include "fake_host.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Three input ports in a row at x = 32, 96 and 160 (y = 32): a click within 4 pixels of a port's
// square selects it.
class SelectionTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The ports are named in1 to in3.
        for (int i = 0; i < 3; ++i)
            M().AddInPort(InPort("in" + std::to_string(i + 1), "", {32 + 64 * i, 32}));
    }
    Shape* Port(int i) { return &M().inPorts[static_cast<std::size_t>(i)]; }
    std::vector<Shape*> Ports(std::initializer_list<int> is) {
        std::vector<Shape*> v;
        for (int i : is) v.push_back(Port(i));
        return v;
    }
};

TEST_F(SelectionTest, PressTransitionsWithAndWithoutCtrl) {
    struct Row {
        MouseState from;
        bool onSelected;
        bool ctrl;
        MouseState to;
    };
    // A press on a selected shape drags unless Ctrl is held, which makes it a band instead. An
    // insert tool pressed off any shape returns to Arrow at the press unless Ctrl is held. The
    // wire tool stays put, and so do the band and drag states.
    const Row rows[] = {
        {MouseState::Arrow, false, false, MouseState::RubberBand},
        {MouseState::Arrow, true, false, MouseState::Drag},
        {MouseState::Arrow, true, true, MouseState::RubberBand},
        {MouseState::InsertGPort, false, false, MouseState::Arrow},
        {MouseState::InsertGPort, false, true, MouseState::InsertGPort},
        {MouseState::InsertText, false, false, MouseState::Arrow},
        {MouseState::InsertWire, false, false, MouseState::InsertWire},
        {MouseState::InsertWire, false, true, MouseState::InsertWire},
        {MouseState::RubberBand, false, false, MouseState::RubberBand},
        {MouseState::Drag, false, false, MouseState::Drag},
    };
    for (const Row& r : rows) {
        // State and selection are forced for each row, since the previous row's press left its own
        // state.
        editor.MouseState = r.from;
        editor.Selection = {Port(0)};
        // x = 32 hits Port(0); x = 600 is empty ground.
        const int x = r.onSelected ? 32 : 600;
        editor.MouseDown(MouseButton::Left, r.ctrl, x, 32);
        EXPECT_EQ(editor.MouseState, r.to)
            << "from " << MouseStateText(r.from) << " ctrl " << r.ctrl;
        if (r.from == MouseState::Arrow && r.to == MouseState::Drag) {
            EXPECT_EQ(host.cursor, ViewCursor::Drag);
        }
    }
}

TEST_F(SelectionTest, RubberBandReplacesTogglesAndAdds) {
    struct Row {
        const char* what;
        std::vector<int> before;
        int x0, x1;
        bool ctrl;
        std::vector<int> after;
    };
    // The band from (16, 8) to (112, 56) covers the ports at x = 32 and 96 but not 160. With Ctrl,
    // ports already selected keep their place and new ones are appended.
    const Row rows[] = {
        {"click selects the shape under it", {}, 33, 33, false, {0}},
        {"click on empty ground empties", {0, 1}, 400, 400, false, {}},
        {"band replaces", {2}, 16, 112, false, {0, 1}},
        {"Ctrl click removes a selected shape", {0, 1}, 96, 96, true, {0}},
        {"Ctrl click appends an unselected one", {1}, 160, 160, true, {1, 2}},
        {"Ctrl band adds only the others, in order", {1}, 16, 176, true, {1, 0, 2}},
    };
    for (const Row& r : rows) {
        editor.Selection.clear();
        for (int i : r.before) editor.Selection.push_back(Port(i));
        host.calls.clear();
        // A band starts on empty ground; with Ctrl it may start anywhere.
        editor.MouseDown(MouseButton::Left, r.ctrl, r.x0, r.x0 == r.x1 ? 32 : 8);
        if (r.x0 != r.x1) editor.MouseMove(r.x1, 56);
        editor.MouseUp(MouseButton::Left, r.ctrl, r.x1, r.x0 == r.x1 ? 32 : 56);
        std::vector<Shape*> expected;
        for (int i : r.after) expected.push_back(Port(i));
        EXPECT_EQ(editor.Selection, expected) << r.what;
        // Selecting reports only ShowSelection, with no SetModified.
        EXPECT_EQ(host.calls, std::vector<std::string>{"ShowSelection"}) << r.what;
        EXPECT_EQ(editor.MouseState, MouseState::Arrow) << r.what;
        EXPECT_FALSE(host.modified) << r.what;
    }
}

TEST_F(SelectionTest, DragMovesTheSelectionInGridStepsAndEndsModified) {
    editor.Selection = Ports({0, 1});
    // (33, 31) lies within 4 pixels of the selected port at (32, 32), so this press starts a drag.
    editor.MouseDown(MouseButton::Left, false, 33, 31);
    ASSERT_EQ(editor.MouseState, MouseState::Drag);
    editor.MouseMove(40, 40);  // snaps to (48, 48): one step right and down
    editor.MouseMove(70, 40);  // (64, 48)
    // Clearing Dirty here shows that the release sets it.
    editor.Dirty = false;
    editor.MouseUp(MouseButton::Left, false, 70, 40);
    // The offset from anchor (32, 32) to (64, 48) is (32, 16), and it is added to both selected
    // ports. The unselected third port stays where it was.
    EXPECT_EQ(M().inPorts[0].position, IPoint(64, 48));
    EXPECT_EQ(M().inPorts[1].position, IPoint(128, 48));
    EXPECT_EQ(M().inPorts[2].position, IPoint(160, 32));
    EXPECT_EQ(editor.MouseState, MouseState::Arrow);
    EXPECT_TRUE(editor.Dirty);
    EXPECT_TRUE(host.modified);
    // A drag reports DesignTreeChange and not ShowSelection.
    EXPECT_EQ(host.calls, std::vector<std::string>{"DesignTreeChange"});
}

TEST_F(SelectionTest, DragWithoutMovementStillMarksModified) {
    editor.Selection = Ports({0});
    // The press enters Drag and the release ends it with zero offset, yet the host is still told
    // the module changed.
    Click(32, 32);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(M().inPorts[0].position, IPoint(32, 32));
}

TEST_F(SelectionTest, PressOnUnselectedShapeAndMoveDrawsABandWithoutMovingIt) {
    editor.MouseDown(MouseButton::Left, false, 32, 32);
    editor.MouseMove(80, 80);
    EXPECT_EQ(editor.MouseState, MouseState::RubberBand);
    editor.MouseUp(MouseButton::Left, false, 80, 80);
    EXPECT_EQ(M().inPorts[0].position, IPoint(32, 32));
    // The band from (32, 32) to (80, 80) reaches in1 but not in2 at x = 96.
    EXPECT_EQ(editor.Selection, Ports({0}));
    Click(32, 32);  // the next press on it drags
    EXPECT_TRUE(host.modified);
}

TEST_F(SelectionTest, KeyTable) {
    struct Row {
        MouseState state;
        bool points;
        int key;
        bool handled;
        MouseState after;
    };
    // Key 27 ends an insert tool, returning to Arrow. With wire points it is handled but the wire
    // tool stays; without points, and in Arrow, RubberBand or Drag, it is not handled. Keys 46 and
    // 13 are not handled here.
    const Row rows[] = {
        {MouseState::Arrow, false, 27, false, MouseState::Arrow},
        {MouseState::InsertInPort, false, 27, true, MouseState::Arrow},
        {MouseState::InsertInstance, false, 27, true, MouseState::Arrow},
        {MouseState::InsertText, false, 27, true, MouseState::Arrow},
        {MouseState::InsertWire, true, 27, true, MouseState::InsertWire},
        {MouseState::InsertWire, false, 27, false, MouseState::InsertWire},
        {MouseState::RubberBand, false, 27, false, MouseState::RubberBand},
        {MouseState::Drag, false, 27, false, MouseState::Drag},
        {MouseState::InsertInPort, false, 46, false, MouseState::InsertInPort},  // Delete
        {MouseState::InsertWire, true, 13, false, MouseState::InsertWire},
    };
    for (const Row& r : rows) {
        editor.MouseState = r.state;
        editor.Selection = Ports({0});
        // Points are cleared each time, so only rows with points set have the two-point wire.
        editor.WirePoints.clear();
        if (r.points) editor.WirePoints = {{16, 16}, {48, 16}};
        EXPECT_EQ(editor.HandleKey(r.key), r.handled)
            << MouseStateText(r.state) << " key " << r.key;
        EXPECT_EQ(editor.MouseState, r.after) << MouseStateText(r.state) << " key " << r.key;
        EXPECT_EQ(M().inPorts.size(), 3u);  // no key deletes
    }
}

TEST_F(SelectionTest, StatusTextsOnMouseMove) {
    // The wire w1 runs from (200, 96) to (304, 96), so the mouse at (256, 96) lies on it.
    M().AddWire({{200, 96}, {304, 96}});
    editor.MouseMove(32, 32);
    EXPECT_EQ(host.status2, "Port: in1");
    EXPECT_EQ(host.status3, "No selections");
    editor.Selection = Ports({0});
    editor.MouseMove(256, 96);
    EXPECT_EQ(host.status2, "Wire: w1");
    EXPECT_EQ(host.status3, "Selection: 1 object");
    editor.Selection = Ports({0, 1});
    editor.MouseMove(400, 400);
    // Over empty ground panel 2 is cleared, and a count above one takes the plural.
    EXPECT_EQ(host.status2, "");
    EXPECT_EQ(host.status3, "Selection: 2 objects");
}

TEST_F(SelectionTest, ToolButtonsResetPreviewAndArrowKeepsSelectionAndPoints) {
    editor.Selection = Ports({0});
    editor.WirePoints = {{16, 16}};
    editor.ModelPoint = {48, 48};
    // The Arrow button resets the preview point to (0, 0), which the overlay never draws. It keeps
    // the selection and wire points, while SelectTool clears both.
    editor.ArrowBtnClick();
    EXPECT_EQ(editor.ModelPoint, IPoint(0, 0));
    EXPECT_EQ(editor.Selection.size(), 1u);
    EXPECT_EQ(editor.WirePoints.size(), 1u);
    editor.SelectTool(MouseState::InsertWire);
    EXPECT_TRUE(editor.Selection.empty());
    EXPECT_TRUE(editor.WirePoints.empty());
}

}  // namespace
}  // namespace QN::Editor::testing
