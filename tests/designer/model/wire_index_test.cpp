#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "designer/model/wire_index.h"

namespace QN::Designer {
namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

bool AscendingOnce(const std::vector<std::size_t>& found) {
    return std::adjacent_find(found.begin(), found.end(),
                              [](std::size_t a, std::size_t b) { return a >= b; }) == found.end();
}

bool Holds(const std::vector<std::size_t>& found, std::size_t w) {
    return std::binary_search(found.begin(), found.end(), w);
}

// Drawings of every kind of segment the files can hold: level and upright legs on a small grid
// (so that many wires share lines and points), corners repeated in place, slanted legs, single
// points, and coordinates at both ends of int.
std::vector<Wire> RandomWires(std::mt19937& random) {
    std::uniform_int_distribution<int> cell(-4, 4), count(1, 5), kind(0, 9);
    const auto coordinate = [&] {
        switch (kind(random)) {
            case 0: return kMin + cell(random) + 4;
            case 1: return kMax - cell(random) - 4;
            default: return 16 * cell(random);
        }
    };
    std::vector<Wire> wires;
    for (int w = 0; w < 12; ++w) {
        IPolyline points{{coordinate(), coordinate()}};
        for (int n = count(random); n > 1; --n) {
            IPoint next = points.back();
            switch (kind(random) % 4) {
                case 0: next.x = coordinate(); break;
                case 1: next.y = coordinate(); break;
                case 2: break;
                default: next = IPoint(coordinate(), coordinate()); break;
            }
            points.push_back(next);
        }
        wires.emplace_back("w" + std::to_string(w), points);
    }
    return wires;
}

// What the net steps rely on: every wire a point lies on, and every wire with a point in a
// column, is among those the index gives, which come in list order and each once.
TEST(WireIndex, GivesEveryWireAPointLiesOnAndEveryWireWithAPointInAColumn) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::vector<Wire> wires = RandomWires(random);
        const WireIndex index(wires);
        std::vector<IPoint> probes;
        for (const Wire& wire : wires) {
            for (const IPoint& p : wire.points) {
                probes.push_back(p);
                probes.push_back(IPoint(p.x, 0));
                probes.push_back(IPoint(0, p.y));
            }
        }
        std::vector<std::size_t> found;
        for (const IPoint& p : probes) {
            index.Across(p, found);
            ASSERT_TRUE(AscendingOnce(found)) << "round " << round;
            for (std::size_t w = 0; w < wires.size(); ++w) {
                if (wires[w].HitTest(p)) {
                    ASSERT_TRUE(Holds(found, w)) << "round " << round << " wire " << w;
                }
            }
            // The pin columns of an instance whose left column is p.x; the right one may lie
            // beyond int.
            const long long right = static_cast<long long>(p.x) + 128;
            index.WithPointAtX(p.x, right, found);
            ASSERT_TRUE(AscendingOnce(found)) << "round " << round;
            for (std::size_t w = 0; w < wires.size(); ++w) {
                const bool inColumn =
                    std::any_of(wires[w].points.begin(), wires[w].points.end(),
                                [&](const IPoint& q) { return q.x == p.x || q.x == right; });
                EXPECT_EQ(inColumn, Holds(found, w)) << "round " << round << " wire " << w;
            }
        }
    }
}

}  // namespace
}  // namespace QN::Designer
