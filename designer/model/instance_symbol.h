#pragma once

// The symbol that an instance of a module is drawn as, in model units from the instance's
// position. The module computes its size, the drawing draws it and the pin lookups invert it;
// all three read the layout from here.

#include "designer/model/shapes.h"

namespace QN::Designer::symbol {

// Pins lie in two columns, one row every kRowPitch units from kFirstRow down.
inline constexpr int kLeftColumn = 0;
inline constexpr int kRightColumn = 128;
inline constexpr int kFirstRow = 32;
inline constexpr int kRowPitch = 16;

// The size of a symbol whose fuller column holds rows pins.
inline IPoint Size(int rows) { return IPoint(kRightColumn + 1, rows * kRowPitch + kFirstRow + 17); }

// A generic port's pin sits in the left column when the port lies at or left of the module's
// symbol centre (which comes from the input and output ports).
inline bool OnLeft(const PortBase& port, int symbolCentreX) {
    return port.position.x <= symbolCentreX;
}

}  // namespace QN::Designer::symbol
