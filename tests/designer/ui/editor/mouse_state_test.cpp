#include <gtest/gtest.h>

#include "designer/ui/editor/mouse_state.h"

namespace QN::Editor {
namespace {

using Designer::IPoint;

TEST(SnapToGrid, NearestGridPointHalvesUpward) {
    struct Row {
        IPoint in;
        IPoint out;
    };
    const Row rows[] = {
        {{23, 40}, {16, 48}},         {{24, 24}, {32, 32}}, {{-9, 8}, {-16, 16}},
        {{-8, -8}, {0, 0}},           {{0, 0}, {0, 0}},     {{7, 8}, {0, 16}},
        {{1500, 1124}, {1504, 1120}},
    };
    for (const Row& r : rows) {
        const IPoint got = SnapToGrid(r.in, 16);
        EXPECT_EQ(got.x, r.out.x) << r.in.x << "," << r.in.y;
        EXPECT_EQ(got.y, r.out.y) << r.in.x << "," << r.in.y;
    }
}

TEST(MouseStateText, EveryStateAndOutOfRange) {
    struct Row {
        MouseState state;
        const char* text;
        bool insertsOne;
    };
    const Row rows[] = {
        {MouseState::Arrow, "Mouse: Arrow", false},
        {MouseState::InsertInPort, "Mouse: Insert Input Port", true},
        {MouseState::InsertOutPort, "Mouse: Insert Output Port", true},
        {MouseState::InsertGPort, "Mouse: Insert Generic Port", true},
        {MouseState::InsertWire, "Mouse: Insert Wire", false},
        {MouseState::InsertInstance, "Mouse: Insert Instance", true},
        {MouseState::InsertHandler, "Mouse: Insert Event Handler", true},
        {MouseState::InsertFiber, "Mouse: Insert Fiber", true},
        {MouseState::InsertThread, "Mouse: Insert Thread", true},
        {MouseState::InsertText, "Mouse: Insert Text", true},
        {MouseState::RubberBand, "Mouse: Active Selection", false},
        {MouseState::Drag, "Mouse: Drag Selection", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MouseStateText(r.state), r.text);
        EXPECT_EQ(IsInsertState(r.state), r.insertsOne) << r.text;
    }
    for (const int outside : {12, -1}) {
        EXPECT_EQ(MouseStateText(static_cast<MouseState>(outside)), "error, no such state");
        EXPECT_FALSE(IsInsertState(static_cast<MouseState>(outside)));
    }
}

TEST(FirstGridLine, ClipStartingBetweenDotsBeginsAtTheDotBefore) {
    EXPECT_EQ(FirstGridLine(20, 16), 16);  // outside the clip; the next column is 32
    EXPECT_EQ(FirstGridLine(32, 16), 32);
    EXPECT_EQ(FirstGridLine(0, 16), 0);
}

}  // namespace
}  // namespace QN::Editor
