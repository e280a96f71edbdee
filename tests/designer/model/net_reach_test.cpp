#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/model/net_reach.h"
#include "designer/project/module_file.h"
#include "project_fixture.h"

namespace QN::Designer {
namespace {

class NetReachTest : public testing::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        Module& sub = ProjectModule("sub");
        sub.AddInPort(InPort("a", "int", {16, 32}));
        sub.AddInPort(InPort("b", "bool", {16, 64}));
        sub.AddOutPort(OutPort("y", "int", {400, 32}));
        sub.AddGPort(GPort("g", "", {16, 96}));
    }
};

// A crowded drawing on a small grid, so that wires touch, cross, share lines and names, end on
// ports and pins, and nets bear port names they no longer reach: every tie the steps follow.
Module RandomDrawing(std::mt19937& random) {
    std::uniform_int_distribution<int> grid(0, 16), few(0, 3), coin(0, 1);
    const auto at = [&] { return IPoint(16 * grid(random), 16 * grid(random)); };
    const std::vector<std::string> types = {"", "int", "bool"};
    Module m("top");
    m.headerUserCode = "// p0 p1 p2 n0 n1 n2 w1 w2";
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(few(random));  // names may repeat
        switch (few(random)) {
            case 0: m.outPorts.emplace_back(name, types[few(random) % 3], at()); break;
            case 1: m.gPorts.emplace_back(name, types[few(random) % 3], at()); break;
            default: m.inPorts.emplace_back(name, types[few(random) % 3], at()); break;
        }
    }
    for (int i = 0; i < 3; ++i) m.instances.emplace_back("sub", "i" + std::to_string(i), "", at());
    for (int w = 0; w < 10; ++w) {
        IPolyline points{at()};
        for (int n = 1 + coin(random) + coin(random); n > 0; --n) {
            IPoint next = points.back();
            (coin(random) ? next.x : next.y) = 16 * grid(random);
            points.push_back(next);
        }
        const int pick = few(random);
        const std::string name =
            pick == 3 ? "p" + std::to_string(few(random)) : "n" + std::to_string(w % 5);
        Wire wire(name, points);
        wire.dataType = types[few(random) % 3];
        if (coin(random)) wire.type = WireType::Event;
        m.wires.push_back(wire);
    }
    m.handlers.emplace_back("h", IPoint(0, 0), std::set<std::string>{"n0", "n1", "p0"},
                            ActionType::Handler);
    m.UpdateBounds();
    m.SettleNets();
    return m;
}

// A drag: some wires, instances and ports moved together, as the editor's selection moves them;
// the reach is taken before and after, as the editor takes it.
struct Drag {
    NetReach reach;
    Module moved;
};

Drag RandomDrag(const Module& settled, std::mt19937& random) {
    std::uniform_int_distribution<int> step(-4, 4), count(1, 3);
    Module m = settled;
    NetSeeds seeds;
    for (int n = count(random); n > 0; --n) {
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0: seeds.wires.push_back(random() % m.wires.size()); break;
            case 1: seeds.instances.push_back(random() % m.instances.size()); break;
            default:
                if (!m.inPorts.empty()) seeds.ports.push_back(m.inPorts[0].name);
                break;
        }
    }
    const NetReach before = ReachOf(m, seeds);
    const IPoint delta(16 * step(random), 16 * step(random));
    for (const std::size_t w : std::set<std::size_t>(seeds.wires.begin(), seeds.wires.end()))
        m.wires[w].Move(delta);
    for (const std::size_t i :
         std::set<std::size_t>(seeds.instances.begin(), seeds.instances.end()))
        m.instances[i].Move(delta);
    if (!seeds.ports.empty()) m.inPorts[0].Move(delta);
    return {Joined(before, ReachOf(m, seeds), m), m};
}

// The settle over a drag's reach gives exactly what the whole module's settle gives, user code
// and triggers included, whatever the drawing and the move.
TEST_F(NetReachTest, SettlingTheReachOfADragGivesWhatSettlingTheWholeModuleGives) {
    std::mt19937 random(11);
    int partial = 0;
    for (int round = 0; round < 1500; ++round) {
        const Module settled = RandomDrawing(random);
        Drag drag = RandomDrag(settled, random);
        Module whole = drag.moved;
        whole.SettleNets();
        SettleNets(drag.moved, drag.reach);
        ASSERT_EQ(ModuleFileBytes(drag.moved), ModuleFileBytes(whole)) << "round " << round;
        ASSERT_EQ(drag.moved.headerUserCode, whole.headerUserCode) << "round " << round;
        partial += drag.reach.wires.size() < whole.wires.size();
    }
    // The drawings leave most drags a part of the module, or the comparison would prove little.
    EXPECT_GT(partial, 500);
}

// A reach found before elements were added or removed names other elements: the whole module
// is settled instead.
TEST_F(NetReachTest, AReachOfOtherSizesSettlesTheWholeModule) {
    Module m("top");
    m.wires.emplace_back("n1", IPolyline{{0, 0}, {64, 0}});
    m.wires.emplace_back("n2", IPolyline{{64, 0}, {64, 64}});
    const NetReach reach = ReachOf(m, NetSeeds{{0}, {}, {}});
    m.wires.emplace_back("n3", IPolyline{{200, 0}, {200, 64}});
    m.wires.emplace_back("n4", IPolyline{{200, 64}, {300, 64}});
    SettleNets(m, reach);
    EXPECT_EQ(m.wires[3].name, "n3");
    EXPECT_EQ(m.wires[1].name, "n1");
}

}  // namespace
}  // namespace QN::Designer
