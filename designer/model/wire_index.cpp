/*
 * Keeps four maps from a coordinate to the indices of the wires there: those with a point at each
 * x and at each y, with a level segment at each y, and with an upright segment at each x. The
 * queries fetch lists through At and join them by ordered union, so each result stays ascending
 * with no wire twice.
 */
#include "designer/model/wire_index.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace QN::Designer {

namespace {

// Wires are added in list order, so each list stays ascending; a wire twice in a row (two
// segments on one line, two points in one column) goes in once.
void Add(std::vector<std::size_t>& list, std::size_t wire) {
    if (list.empty() || list.back() != wire) list.push_back(wire);
}

}  // namespace

// Wire 3 through (0,5), (4,5), (4,9) enters pointAtX_ at 0 and once at 4, pointAtY_ at 5 and 9,
// levelAtY_ at 5 and uprightAtX_ at 4. A segment whose two ends coincide is both level and
// upright, so it enters both maps.
WireIndex::WireIndex(const std::vector<Wire>& wires) {
    for (std::size_t w = 0; w < wires.size(); ++w) {
        const IPolyline& points = wires[w].points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Add(pointAtX_[points[i].x], w);
            Add(pointAtY_[points[i].y], w);
            if (i == 0) continue;
            const IPoint& a = points[i - 1];
            const IPoint& b = points[i];
            if (a.y == b.y) Add(levelAtY_[b.y], w);
            if (a.x == b.x) Add(uprightAtX_[b.x], w);
        }
    }
}

const std::vector<std::size_t>& WireIndex::At(const Lists& lists, long long key) {
    static const std::vector<std::size_t> none;
    // The maps are keyed by int, so a key outside that range can match no wire, whereas casting it
    // would wrap onto some other row or column.
    if (key < std::numeric_limits<int>::min() || key > std::numeric_limits<int>::max()) return none;
    const auto found = lists.find(static_cast<int>(key));
    return found == lists.end() ? none : found->second;
}

void WireIndex::Merge(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b,
                      std::vector<std::size_t>& out) {
    out.clear();
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

void WireIndex::Across(const IPoint& p, std::vector<std::size_t>& out) const {
    Merge(At(levelAtY_, p.y), At(uprightAtX_, p.x), out);
}

void WireIndex::WithPointAtX(long long x1, long long x2, std::vector<std::size_t>& out) const {
    Merge(At(pointAtX_, x1), At(pointAtX_, x2), out);
}

void WireIndex::WithPointOn(const Wire& wire, std::vector<std::size_t>& out) const {
    out.clear();
    std::vector<std::size_t> merged;
    // A level segment adds the wires with a point at its y, and an upright one adds those with a
    // point at its x. A slanted segment adds nothing, and a wire of fewer than two points yields
    // an empty list.
    for (std::size_t i = 1; i < wire.points.size(); ++i) {
        const IPoint& a = wire.points[i - 1];
        const IPoint& b = wire.points[i];
        for (const bool level : {true, false}) {
            if (level ? a.y != b.y : a.x != b.x) continue;
            const std::vector<std::size_t>& found = level ? At(pointAtY_, b.y) : At(pointAtX_, b.x);
            merged.clear();
            std::set_union(out.begin(), out.end(), found.begin(), found.end(),
                           std::back_inserter(merged));
            out.swap(merged);
        }
    }
}

}  // namespace QN::Designer
