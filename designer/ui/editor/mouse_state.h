#pragma once

#include <string>

#include "designer/model/canvas.h"

namespace QN::Editor {

// The editing state of a module editor: the tool chosen, or what a held mouse button does.
enum class MouseState {
    Arrow,
    InsertInPort,
    InsertOutPort,
    InsertGPort,
    InsertWire,
    InsertInstance,
    InsertHandler,
    InsertFiber,
    InsertThread,
    InsertText,
    RubberBand,
    Drag,
};

// States that insert one shape per click.
bool IsInsertState(MouseState state);

// The status-bar text of a state; "error, no such state" for a value outside the named ones.
std::string MouseStateText(MouseState state);

// The nearest point of a grid of step g, halves upward in both directions.
Designer::IPoint SnapToGrid(const Designer::IPoint& p, int g);

// The first multiple of g at or before v for the v >= 0 of a paint region (the grid starts at
// the region's left or top edge, rounded down to the grid).
inline int FirstGridLine(int v, int g) { return g * (v / g); }

}  // namespace QN::Editor
