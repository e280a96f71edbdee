#pragma once

// A trace's step line as a plot draws it on the screen: in whole pixels, each pixel column that
// holds samples one upright stroke over the rows the line passes there (the value held before
// it, its lowest and highest value, its last), level strokes only across columns without
// samples. Nothing is drawn twice, so the cost follows the pixels the line lights.

#include "tools/tracer/core/step_reduction.h"

#include <optional>
#include <vector>

namespace QN::tracer {

// A stroke from (x1, y1) to (x2, y2), both ends included; upright (x1 == x2) or level (y1 == y2).
struct PixelStroke {
    int x1;
    int y1;
    int x2;
    int y2;
    friend bool operator==(const PixelStroke&, const PixelStroke&) = default;
};

// Where a plot puts a window's columns and values: column c at x = left + c (the window's last
// time at left + columns), value v on the row bottom - (v - lower) * scale, rounded down (rows
// grow downwards, as on a screen).
struct PixelGrid {
    int left;
    double bottom;
    double lower;
    double scale;  // pixels per unit of value

    // None for a value that is not finite: the line breaks off while one holds.
    std::optional<int> Row(double value) const;
};

// The strokes of the line, left to right; `out`'s memory is used again.
void StepPixels(const StepColumns& line, int columns, const PixelGrid& grid,
                std::vector<PixelStroke>& out);

}  // namespace QN::tracer
