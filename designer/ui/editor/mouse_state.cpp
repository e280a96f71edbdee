/*
 * Maps each editing state to its status-bar text and to whether it places one shape per click,
 * through one table searched by state, and snaps points to a grid.
 */
#include "designer/ui/editor/mouse_state.h"

#include <cmath>

namespace QN::Editor {

namespace {

// One row a state, in the order of the enumeration.
struct StateRow {
    MouseState state;
    const char* text;
    bool insertsOne;
};

// RowOf matches on the state field, so a row's place in the table does not matter for lookup; the
// wire tool is an insert tool here but not a one-per-click one.
constexpr StateRow kStates[] = {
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

const StateRow* RowOf(MouseState state) {
    for (const StateRow& row : kStates)
        if (row.state == state) return &row;
    // A value outside the named states finds no row, which the callers turn into false or the
    // error text.
    return nullptr;
}

}  // namespace

bool IsInsertState(MouseState state) {
    const StateRow* row = RowOf(state);
    return row != nullptr && row->insertsOne;
}

std::string MouseStateText(MouseState state) {
    const StateRow* row = RowOf(state);
    return row != nullptr ? row->text : "error, no such state";
}

Designer::IPoint SnapToGrid(const Designer::IPoint& p, int g) {
    auto snap = [g](int v) {
        // Rounds to the nearest multiple with halves going up: for g = 10, v = 15 gives floor(2.0)
        // * 10 = 20 and v = -15 gives floor(-1.0) * 10 = -10.
        return static_cast<int>(std::floor(static_cast<double>(v) / g + 0.5) * g);
    };
    return {snap(p.x), snap(p.y)};
}

}  // namespace QN::Editor
