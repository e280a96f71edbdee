#include "tools/tracer/core/step_pixels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QN::tracer {

namespace {

// Far enough outside any plot that a stroke to it leaves the plot, near enough for whole numbers.
constexpr double kFarRows = 1e7;
constexpr double kFarOut = 1e300;
// The plotting library's axes span at most 1e250 and at least 1e-280.
constexpr double kLargestPlain = 1e200;
constexpr double kSmallestPlain = 1e-200;
constexpr int kNone = -2147483647 - 1;  // no row: the value is not finite

class Strokes {
public:
    explicit Strokes(std::vector<PixelStroke>& out) : out_(out) { out_.clear(); }

    // The rows from..to (either order) of column x.
    void Upright(int x, int from, int to) {
        if (from > to) std::swap(from, to);
        if (from == to && !out_.empty()) {
            // One pixel that goes on the level stroke left of it.
            PixelStroke& last = out_.back();
            if (last.y1 == from && last.y2 == from && last.x2 == x - 1) {
                last.x2 = x;
                return;
            }
        }
        out_.push_back({x, from, x, to});
    }

    // The row across columns from..to (from <= to).
    void Level(int from, int to, int row) {
        if (from > to) return;
        if (!out_.empty()) {
            PixelStroke& last = out_.back();
            if (last.y1 == row && last.y2 == row && last.x2 == from - 1) {
                last.x2 = to;
                return;
            }
        }
        out_.push_back({from, row, to, row});
    }

private:
    std::vector<PixelStroke>& out_;
};

}  // namespace

double ValueScale::Of(double value) const {
    const double at = value / unit - center / unit;
    if (std::isfinite(at)) return at;
    return value > center ? kFarOut : -kFarOut;
}

ValueScale ScaleFor(const ValueRange& range) {
    if (!range.Valid()) return {};
    // Values the library's axes take, with room for the axis' margins, keep their own unit.
    const double largest = std::max(std::abs(range.low), std::abs(range.high));
    const double span = range.high - range.low;
    if (largest <= kLargestPlain &&
        (span > 0 ? span >= kSmallestPlain : largest == 0 || largest >= kSmallestPlain))
        return {};
    // Halves first: high - low itself may overflow.
    const double half = range.high / 2 - range.low / 2;
    if (half > 0) return {range.low / 2 + range.high / 2, half};
    const double room = std::abs(range.low) * 0.1;
    return {range.low, room > 0 ? room : 1};
}

std::optional<int> PixelGrid::Row(double value) const {
    if (std::isnan(value)) return std::nullopt;
    // A row inside the edge: the bottom edge carries the time axis' line.
    if (std::isinf(value)) return value > 0 ? top + 1 : static_cast<int>(std::floor(bottom)) - 1;
    const double y = bottom - (scale.Of(value) - lower) * pixels;
    if (std::isnan(y)) return std::nullopt;
    return static_cast<int>(std::floor(std::clamp(y, -kFarRows, kFarRows)));
}

void StepPixels(const StepColumns& line, int columns, const PixelGrid& grid,
                std::vector<PixelStroke>& out) {
    Strokes strokes(out);
    const auto row = [&grid](double value) { return grid.Row(value).value_or(kNone); };
    int held = kNone;          // the row of the value held, kNone while it is not finite
    int heldFrom = grid.left;  // the first x it still has to be drawn across
    if (line.held) held = row(*line.held);
    for (const StepColumn& column : line.columns) {
        const int x = grid.left + column.column;
        if (held != kNone) strokes.Level(heldFrom, x - 1, held);
        int top = held, bottom = held;
        const auto cover = [&top, &bottom](int r) {
            if (r == kNone) return;
            top = top == kNone ? r : std::min(top, r);
            bottom = bottom == kNone ? r : std::max(bottom, r);
        };
        if (column.low <= column.high) {
            cover(row(column.low));
            cover(row(column.high));
        }
        if (column.plusInfinity) cover(row(std::numeric_limits<double>::infinity()));
        if (column.minusInfinity) cover(row(-std::numeric_limits<double>::infinity()));
        held = row(column.last);
        cover(held);
        if (top != kNone) strokes.Upright(x, top, bottom);
        heldFrom = x + 1;
    }
    if (held != kNone) strokes.Level(heldFrom, grid.left + columns, held);
}

}  // namespace QN::tracer
