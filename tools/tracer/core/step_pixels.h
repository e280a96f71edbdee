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

// The value axis' own unit: a value v stands at (v - center) / unit on it. The plotting library's
// axes take neither a span near that of all doubles nor one near the smallest, while one of
// about 2 around 0 suits them; and the difference of two values near the largest double would
// overflow where their quotients do not.
struct ValueScale {
    double center = 0;
    double unit = 1;

    // Far out (+-1e300) where the quotient overflows, so that the line still leaves the plot.
    double Of(double value) const;
};

// The values' own unit where the library's axes take them (within +-1e200, spans from 1e-200);
// else the scale that puts the finite values of range from -1 to 1 (a single value at 0, with
// room of a tenth of it on either side).
ValueScale ScaleFor(const ValueRange& range);

// Where a plot puts a window's columns and values: column c at x = left + c (the window's last
// time at left + columns), value v on the row bottom - (scale.Of(v) - lower) * pixels, rounded
// down (rows grow downwards, as on a screen). +inf is on the row below top, -inf on the row above
// the bottom one: an infinity runs along the plot's edge, unlike a gap.
struct PixelGrid {
    int left;
    double bottom;
    double lower;
    double pixels;  // pixels per unit of the axis
    ValueScale scale = {};
    int top = 0;

    // None for NaN: the line breaks off while one holds.
    std::optional<int> Row(double value) const;
};

// The strokes of the line, left to right; `out`'s memory is used again.
void StepPixels(const StepColumns& line, int columns, const PixelGrid& grid,
                std::vector<PixelStroke>& out);

}  // namespace QN::tracer
