#pragma once

// Where a module's wires lie, for the net steps' walks: which wires a point may lie on, which
// wires have a point in a given column, and which may have a point on a given wire. A point lies on a wire only on one of its level segments
// at the point's y or on one of its upright segments at the point's x (a slanted segment holds no
// point), and a wire reaches an instance's pin only with one of its own points, whose x is then
// the pin column's. The walks test each wire found here as they tested every wire before, in
// list order, so they give the same result; the index only leaves out the wires that cannot be
// hit. It is built from the wires' points at the start of a step and dropped at its end: the
// steps change names, values and junctions, never a point.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "designer/model/shapes.h"

namespace QN::Designer {

class WireIndex {
public:
    explicit WireIndex(const std::vector<Wire>& wires);

    // The indices of the wires that p may lie on, ascending and each once, into out.
    void Across(const IPoint& p, std::vector<std::size_t>& out) const;
    // The indices of the wires with a point whose x is one of the two, ascending and each once,
    // into out.
    void WithPointAtX(long long x1, long long x2, std::vector<std::size_t>& out) const;
    // The indices of the wires that may have a point on wire, ascending and each once, into out.
    void WithPointOn(const Wire& wire, std::vector<std::size_t>& out) const;

private:
    using Lists = std::unordered_map<int, std::vector<std::size_t>>;
    static const std::vector<std::size_t>& At(const Lists& lists, long long key);
    static void Merge(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b,
                      std::vector<std::size_t>& out);

    Lists levelAtY_;
    Lists uprightAtX_;
    Lists pointAtX_;
    Lists pointAtY_;
};

}  // namespace QN::Designer
