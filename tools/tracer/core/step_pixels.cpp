#include "tools/tracer/core/step_pixels.h"

#include <algorithm>
#include <cmath>

namespace QN::tracer {

namespace {

// Far enough outside any plot that a stroke to it leaves the plot, near enough for whole numbers.
constexpr double kFarRows = 1e7;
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

std::optional<int> PixelGrid::Row(double value) const {
    const double y = bottom - (value - lower) * scale;
    if (!std::isfinite(value) || !std::isfinite(y)) return std::nullopt;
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
        held = row(column.last);
        cover(held);
        if (top != kNone) strokes.Upright(x, top, bottom);
        heldFrom = x + 1;
    }
    if (held != kNone) strokes.Level(heldFrom, grid.left + columns, held);
}

}  // namespace QN::tracer
