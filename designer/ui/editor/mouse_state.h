#pragma once

#include <string>

#include "designer/model/canvas.h"

namespace QN::Editor {

// The editing state of a module editor. A plain int as the main window reads it; these names
// spell out the values.
namespace MouseState {
inline constexpr int Arrow = 0;
inline constexpr int InsertInPort = 1;
inline constexpr int InsertOutPort = 2;
inline constexpr int InsertGPort = 3;
inline constexpr int InsertWire = 4;
inline constexpr int InsertInstance = 5;
inline constexpr int InsertHandler = 6;
inline constexpr int InsertFiber = 7;
inline constexpr int InsertThread = 8;
inline constexpr int InsertText = 9;
inline constexpr int RubberBand = 10;
inline constexpr int Drag = 11;
}  // namespace MouseState

// States that insert one shape per click.
bool IsInsertState(int state);

// The status-bar text of a state; "error, no such state" for a value outside 0 to 11.
std::string MouseStateText(int state);

// The nearest point of a grid of step g, halves upward in both directions.
Designer::IPoint SnapToGrid(const Designer::IPoint& p, int g);

// The first multiple of g at or before v for the v >= 0 of a paint region (the grid starts at
// the region's left or top edge, rounded down to the grid).
inline int FirstGridLine(int v, int g) { return g * (v / g); }

}  // namespace QN::Editor
