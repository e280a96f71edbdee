/*
 * Tests how Module derives nets from its drawing. The areas are instance-symbol geometry, the
 * joining of touching wires, port connectors, instance pin maps, naming of added wires, renames
 * and the net property setters. Some tests assign m.wires directly and then call one step such as
 * JoinNets or ConnectPorts. Others go through AddWire, which refreshes the nets itself. Fixtures
 * based on ProjectFixture register modules by name, so instances can find their symbols and pins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "geometry_printers.h"
#include "project_fixture.h"

namespace QN::Designer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Wraps a point list as an IPolyline for AddWire.
IPolyline Line(std::initializer_list<IPoint> points) { return IPolyline(points); }

// Builds a wire for direct assignment to m.wires, so no refresh runs until the test asks for one.
Wire MakeWire(const std::string& name, std::initializer_list<IPoint> points) {
    return Wire(name, IPolyline(points));
}

// Returns names in wire order, so the expectations check each wire's name by position.
std::vector<std::string> NetNames(const Module& module) {
    std::vector<std::string> names;
    for (const Wire& wire : module.wires) names.push_back(wire.name);
    return names;
}

// ---- The instance symbol ----

struct SymbolCase {
    const char* label;
    std::vector<IPoint> in, out, g;
    // Expected symbolCentreX after UpdateSymbolSize.
    int centre;
    // Expected symbolSize. The width stays 129 in every case, and the height grows by 16 per row
    // on the busier side.
    IPoint size;
};

// In the first case the centre is (100 + 300) / 2 = 200. The generic port at 200 sits on the left
// and the one at 201 on the right, which gives 3 rows on the left and a height of 49 + 3 * 16 =
// 97. The generic-only case has one row a side, so 49 + 16 = 65.
TEST(InstanceSymbol, CentreAndSizeFollowThePorts) {
    const std::vector<SymbolCase> cases = {
        {"in, out and generic ports",
         {{100, 50}, {100, 80}},
         {{300, 50}},
         {{200, 60}, {201, 60}},
         200,
         {129, 97}},
        {"generic ports only", {}, {}, {{5, 0}, {-5, 0}}, 0, {129, 65}},
        {"no ports", {}, {}, {}, 0, {129, 49}},
        // Truncation, not floor: (-15 + -2) / 2 is -8, and the generic port at -8 is left.
        {"negative centre truncates", {{-10, 0}, {-10, 20}}, {{-7, 0}}, {{-8, 0}}, -8, {129, 97}},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.label);
        Module m;
        for (const IPoint& p : c.in) m.inPorts.push_back(InPort("i", "int", p));
        for (const IPoint& p : c.out) m.outPorts.push_back(OutPort("o", "int", p));
        for (const IPoint& p : c.g) m.gPorts.push_back(GPort("g", "int", p));
        m.UpdateSymbolSize();
        EXPECT_EQ(m.symbolCentreX, c.centre);
        EXPECT_EQ(m.symbolSize, c.size);
    }
}

class InstancePins : public testing::ProjectFixture {};

// With the symbol at (400, 300), left pins lie at x 400 and right pins at x 528, with rows from y
// 332 every 16. Only exact pin points match: (400, 380) is an empty fourth row, (400, 340) lies
// between rows, and (401, 332) is one unit off.
TEST_F(InstancePins, PinsLieWhereTheSymbolPutsThem) {
    SymbolExampleModule("M");
    const Instance inst("M", "i1", "", {400, 300});

    const std::vector<std::pair<IPoint, const char*>> rows = {
        {{400, 332}, "in0"},   {{400, 348}, "in1"},   {{400, 364}, "g200"},  {{528, 332}, "out0"},
        {{528, 348}, "g201"},  {{400, 380}, nullptr}, {{528, 364}, nullptr}, {{400, 340}, nullptr},
        {{401, 332}, nullptr}, {{400, 316}, nullptr},
    };
    for (const auto& [point, expected] : rows) {
        SCOPED_TRACE(::testing::PrintToString(point));
        const PortBase* port = inst.FindPin(point);
        if (expected == nullptr) {
            EXPECT_EQ(port, nullptr);
        } else {
            ASSERT_NE(port, nullptr);
            EXPECT_EQ(port->name, expected);
        }
    }
    // 400..529 by 300..397 is the 129 by 97 symbol placed at the instance position.
    EXPECT_EQ(inst.GetRect(), IRect(400, 300, 529, 397));
}

// ---- Joining nets ----

struct JoinCase {
    const char* label;
    std::vector<Wire> wires;
    // Expected wire names after JoinNets, in wire order.
    std::vector<std::string> names;
    // Expected junction points of each wire, in wire order.
    std::vector<std::vector<IPoint>> junctions;
};

// In the first case b's end (50, 0) lies on the earlier wire a, so a records a junction there.
// With the order reversed the wires still join, but no junction is recorded. Two wires that cross
// between their points stay apart.
TEST(JoinNets, TouchingWiresBecomeOneNetAndJunctionsDependOnListOrder) {
    const Wire a = MakeWire("a", {{0, 0}, {100, 0}});
    const Wire b = MakeWire("b", {{50, 0}, {50, 40}});
    const std::vector<JoinCase> cases = {
        {"a point of the later wire on the earlier", {a, b}, {"b", "b"}, {{{50, 0}}, {}}},
        {"a point of the earlier wire on the later", {b, a}, {"b", "b"}, {{}, {}}},
        {"crossing without a shared point",
         {MakeWire("a", {{0, 10}, {100, 10}}), b},
         {"a", "b"},
         {{}, {}}},
        {"an L corner", {a, MakeWire("b", {{100, 0}, {100, 50}})}, {"a", "a"}, {{{100, 0}}, {}}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.label);
        Module m;
        m.wires = c.wires;
        m.JoinNets();
        EXPECT_EQ(NetNames(m), c.names);
        for (std::size_t i = 0; i < c.junctions.size(); ++i) {
            EXPECT_EQ(std::vector<IPoint>(m.wires[i].junctions.begin(), m.wires[i].junctions.end()),
                      c.junctions[i])
                << "wire " << i;
        }
    }
}

// The lone b wire touches the first a wire at (50, 0), so all three wires become b. Handler
// triggers and whole words of user code follow the rename: "ab" stays, and prints keep "a".
TEST(JoinNets, TheJoinedNetTakesTheNetPropertiesAndItsNameEverywhere) {
    Module m;
    m.wires = {MakeWire("a", {{0, 0}, {100, 0}}), MakeWire("a", {{0, 50}, {100, 50}}),
               MakeWire("b", {{50, 0}, {50, 40}})};
    m.SetNetType("b", WireType::Event);
    m.SetNetDataType("b", "int");
    m.SetNetInitialValue("b", "7");
    m.handlers.push_back(EHandler("h", {0, 0}, {"a", "x"}, ActionType::Handler));
    m.prints.push_back(EHandler("p", {0, 0}, {"a"}, ActionType::Log));
    m.headerUserCode = "a = 1; ab = a;";
    m.sourceUserCode = "f(a);";

    m.JoinNets();

    EXPECT_THAT(NetNames(m), ElementsAre("b", "b", "b"));
    // The wire that b touched copies b's properties; its twin was only renamed.
    EXPECT_EQ(m.wires[0].type, WireType::Event);
    EXPECT_EQ(m.wires[0].dataType, "int");
    EXPECT_EQ(m.wires[0].initialValue, "7");
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"b", "x"}));
    EXPECT_EQ(m.prints[0].triggers, (std::set<std::string>{"a"}));
    EXPECT_EQ(m.headerUserCode, "b = 1; ab = b;");
    EXPECT_EQ(m.sourceUserCode, "f(b);");
}

// A wire drawn from net w1 onto the connector of in1 joins the connector net into w1 for a
// moment; the port takes it back at once, and the user's "in1" must survive that.
TEST(JoinNets, JoiningAPortsNetKeepsTriggersAndUserCode) {
    Module m;
    m.AddInPort(InPort("in1", "int", {0, 0}));
    m.AddWire(Line({{0, 0}, {100, 0}}));
    m.AddWire(Line({{200, 0}, {200, 100}}));
    ASSERT_THAT(NetNames(m), ElementsAre("in1", "w1"));
    m.handlers.push_back(EHandler("h", {0, 0}, {"in1"}, ActionType::Handler));
    m.headerUserCode = "x = in1;";
    m.sourceUserCode = "y = in1;";

    m.AddWire(Line({{200, 50}, {50, 50}, {50, 0}}));

    EXPECT_THAT(NetNames(m), ElementsAre("in1", "in1", "in1"));
    for (const Wire& wire : m.wires) EXPECT_EQ(wire.type, WireType::Connector);
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"in1"}));
    EXPECT_EQ(m.headerUserCode, "x = in1;");
    EXPECT_EQ(m.sourceUserCode, "y = in1;");
}

// ---- Nets on the module's ports ----

TEST(ConnectPorts, AWireBetweenTwoPortsIsTheInputPortsConnector) {
    // The connector takes the input port's name and data type; the output's "int" is not used.
    Module m;
    m.AddInPort(InPort("in1", "double", {0, 0}));
    m.AddOutPort(OutPort("out1", "int", {100, 0}));
    Wire* wire = m.AddWire(Line({{0, 0}, {100, 0}}));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->name, "in1");
    EXPECT_EQ(wire->dataType, "double");
    EXPECT_EQ(wire->type, WireType::Connector);
}

// Three wires in a chain join p1 at (0, 0) to p2 at (300, 0). The whole net takes p2's name and
// data type.
TEST(ConnectPorts, TheLastWireOnAPortNamesTheWholeNet) {
    Module m;
    m.inPorts = {InPort("p1", "int", {0, 0})};
    m.outPorts = {OutPort("p2", "bool", {300, 0})};
    m.wires = {MakeWire("n", {{0, 0}, {100, 0}}), MakeWire("n", {{100, 0}, {200, 0}}),
               MakeWire("n", {{200, 0}, {300, 0}})};
    m.ConnectPorts();
    EXPECT_THAT(NetNames(m), ElementsAre("p2", "p2", "p2"));
    for (const Wire& wire : m.wires) {
        EXPECT_EQ(wire.dataType, "bool");
        EXPECT_EQ(wire.type, WireType::Connector);
    }
}

TEST(ConnectPorts, ConnectorTypeIsDerivedAtEveryRefresh) {
    Module m;
    InPort* port = m.AddInPort(InPort("in1", "int", {0, 0}));
    m.AddWire(Line({{0, 0}, {100, 0}}));

    // ConnectPorts sets the type again, so the Event set here is lost.
    m.SetNetType("in1", WireType::Event);  // the user's choice on a connector does not stay
    m.ConnectPorts();
    EXPECT_EQ(m.wires[0].type, WireType::Connector);

    // Off the port, the wire keeps the name and data type it had but goes back to Signal.
    port->position = IPoint(0, 50);  // moved off its wire
    m.ConnectPorts();
    EXPECT_EQ(m.wires[0].name, "in1");
    EXPECT_EQ(m.wires[0].dataType, "int");
    EXPECT_EQ(m.wires[0].type, WireType::Signal);
}

TEST(ConnectPorts, AssignNetToPortRenamesEveryWireEvenWhenGivenAWiresOwnName) {
    Module m;
    m.wires = {MakeWire("w1", {{0, 0}, {10, 0}}), MakeWire("w1", {{10, 0}, {20, 0}}),
               MakeWire("w1", {{20, 0}, {30, 0}}), MakeWire("w2", {{0, 9}, {9, 9}})};
    const GPort port("g1", "bool", {0, 0});
    // The name is passed from a wire that the call itself renames, and all three w1 wires must
    // still change.
    m.AssignNetToPort(m.wires[0].name, port);
    EXPECT_THAT(NetNames(m), ElementsAre("g1", "g1", "g1", "w2"));
    EXPECT_EQ(m.wires[2].dataType, "bool");
    EXPECT_EQ(m.wires[2].type, WireType::Connector);
    // The unrelated w2 keeps its name and its Signal type.
    EXPECT_EQ(m.wires[3].type, WireType::Signal);
}

// ---- Instance connections ----

class ConnectInstances : public testing::ProjectFixture {};

// Pin a of the instance at (100, 100) lies at (100, 132), the first left row. The wire there takes
// w1, and the rebuilt portMap maps a to w1 and drops the planted "stale" entry. The wire copies
// the pin port's data type and its defaultValue "5" as initial value.
TEST_F(ConnectInstances, MapsAreRebuiltFromTheWiresOnThePins) {
    Module& inner = ProjectModule("Inner");
    inner.AddInPort(InPort("a", "int", {0, 0}));
    inner.AddInPort(InPort("b", "int", {0, 16}));
    inner.inPorts[0].defaultValue = "5";
    Module& outer = ProjectModule("Outer");  // may move Inner: no use of inner after this

    outer.AddInstance(Instance("Inner", "i1", "", {100, 100}));
    outer.instances[0].portMap["stale"] = "old";
    outer.AddWire(Line({{50, 132}, {100, 132}}));  // reaches pin a at (100, 132)

    EXPECT_EQ(outer.instances[0].portMap, (std::map<std::string, std::string>{{"a", "w1"}}));
    EXPECT_EQ(outer.wires[0].dataType, "int");
    EXPECT_EQ(outer.wires[0].initialValue, "5");
}

// A port of the shown module moved as the editor moves it: the module's nets settle, then the
// holder's. The holder's wires end on the right pin row 1 and the left pin row 2 of the symbol at
// (400, 300), where the generic ports g200 and g201 of the example lie before the move; a move of
// an input or output port shifts the symbol's centre and so the column each generic pin lies in.
struct MovedPortCase {
    const char* label;
    const char* port;
    IPoint to;
    std::set<std::string> connected;  // the holder's connected pins after the move
};

// Each case resets the project so that earlier moves do not carry over. M settles before the
// holder because the holder's pins come from M's symbol.
TEST_F(ConnectInstances, PinsFollowTheCentreOfAShownModuleWhosePortMoved) {
    const std::vector<MovedPortCase> cases = {
        {"nothing moved", "in1", {100, 80}, {"g200", "g201"}},
        // Centre 250: both generic pins on the left, g200 at left row 2.
        {"an input port moved right", "in1", {400, 80}, {"g200"}},
        // Centre 145: both generic pins on the right, g200 at right row 1.
        {"the output port moved left", "out0", {190, 50}, {"g200"}},
    };
    for (const MovedPortCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Resetting the project discards the modules that the previous case built.
        GetProject() = Project();
        SymbolExampleModule("M");
        Module& holder = ProjectModule("H");
        holder.AddInstance(Instance("M", "i1", "", {400, 300}));
        holder.AddWire(Line({{528, 348}, {600, 348}}));
        holder.AddWire(Line({{300, 364}, {400, 364}}));
        Module& m = *GetProject().FindModule("M");
        PortBase* port = m.FindPort(c.port);
        ASSERT_NE(port, nullptr);
        port->Move(c.to - port->position);
        m.SettleNets();
        holder.SettleNets();
        std::set<std::string> connected;
        for (const auto& [pin, net] : holder.instances[0].portMap) connected.insert(pin);
        EXPECT_EQ(connected, c.connected);
    }
}

// ---- Adding wires ----

TEST(AddWire, NeedsTwoPoints) {
    Module m;
    EXPECT_EQ(m.AddWire(Line({})), nullptr);
    EXPECT_EQ(m.AddWire(Line({{5, 5}})), nullptr);
    EXPECT_THAT(m.wires, IsEmpty());
}

// With w1 and w3 taken, the new free wire takes w2, the smallest unused number, and the Signal
// type.
TEST(AddWire, AFreeWireTakesTheSmallestFreeNetName) {
    Module m;
    m.wires = {MakeWire("w1", {{0, 0}, {10, 0}}), MakeWire("w3", {{0, 20}, {10, 20}})};
    const Wire* wire = m.AddWire(Line({{0, 40}, {10, 40}}));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire, &m.wires.back());
    EXPECT_EQ(wire->name, "w2");
    EXPECT_EQ(wire->type, WireType::Signal);
}

// The first point of the new wire, in its own order, that lies on a wire picks the net; the
// refresh then joins the net that a later point touches.
TEST(AddWire, TheFirstTouchingPointPicksTheNet) {
    Module m;
    m.wires = {MakeWire("a", {{100, 0}, {300, 0}}), MakeWire("b", {{0, 0}, {0, 100}})};
    m.SetNetType("b", WireType::QSignal);
    m.SetNetDataType("b", "int");
    m.SetNetEventType("b", "E");

    const Wire* wire = m.AddWire(Line({{0, 50}, {150, 50}, {150, 0}}));

    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->name, "b");
    EXPECT_EQ(wire->type, WireType::QSignal);
    EXPECT_EQ(wire->dataType, "int");
    EXPECT_EQ(wire->eventType, "E");
    EXPECT_THAT(NetNames(m), ElementsAre("b", "b", "b"));
    EXPECT_EQ(m.wires[0].dataType, "int");
}

// Enough wires that the vector must grow while the touched wire's properties are in use.
TEST(AddWire, JoinsANetWhileTheWiresMove) {
    // Forty free wires take w1..w40 at y 0..390, so w40 ends at (5, 390), where the new wire
    // starts.
    Module m;
    for (int i = 0; i < 40; ++i) m.AddWire(Line({{0, 10 * i}, {5, 10 * i}}));
    m.SetNetInitialValue("w40", "init");
    const Wire* wire = m.AddWire(Line({{5, 390}, {5, 500}}));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->name, "w40");
    EXPECT_EQ(wire->initialValue, "init");
    // Joining an existing net adds a wire without renaming it, giving 41 in all.
    EXPECT_EQ(m.wires.size(), 41u);
}

// ---- Renames and net setters ----

TEST(RenameNet, ReachesWiresTriggersInstanceMapsAndWholeWordsOfUserCode) {
    Module m;
    m.wires = {MakeWire("a", {{0, 0}, {10, 0}}), MakeWire("c", {{0, 9}, {9, 9}})};
    m.handlers.push_back(EHandler("h", {0, 0}, {"a", "c"}, ActionType::Handler));
    m.prints.push_back(EHandler("p", {0, 0}, {"a"}, ActionType::Trace));
    m.instances.push_back(Instance("X", "i1", "", {0, 0}));
    m.instances[0].portMap = {{"p", "a"}, {"q", "a"}, {"r", "c"}};
    m.headerUserCode = "a + a; ab";
    m.sourceUserCode = "_a a1 a";

    m.RenameNet(m.wires[0].name, "b");  // the old name lives in a renamed wire

    EXPECT_THAT(NetNames(m), ElementsAre("b", "c"));
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(m.prints[0].triggers, (std::set<std::string>{"a"}));
    EXPECT_EQ(m.instances[0].portMap,
              (std::map<std::string, std::string>{{"p", "b"}, {"q", "b"}, {"r", "c"}}));
    EXPECT_EQ(m.headerUserCode, "b + b; ab");
    EXPECT_EQ(m.sourceUserCode, "_a a1 b");
}

TEST(RenamePort, RenamesThePortAndItsNetButNothingWithoutAPort) {
    Module m;
    m.AddOutPort(OutPort("out1", "int", {0, 0}));
    m.AddWire(Line({{0, 0}, {50, 0}}));
    m.AddWire(Line({{0, 90}, {50, 90}}));  // w1
    m.headerUserCode = "out1 = w1;";

    // "w1" names no port, so nothing changes, not even the user code.
    m.RenamePort("w1", "zz");  // a net, not a port
    EXPECT_THAT(NetNames(m), ElementsAre("out1", "w1"));
    EXPECT_EQ(m.headerUserCode, "out1 = w1;");

    m.RenamePort(m.outPorts[0].name, "result");
    EXPECT_EQ(m.outPorts[0].name, "result");
    EXPECT_THAT(NetNames(m), ElementsAre("result", "w1"));
    EXPECT_EQ(m.headerUserCode, "result = w1;");
}

// The port at (50, 0) lies in the middle of the first wire. The second wire shares the net name
// but does not touch the port.
TEST(SetPortDataType, TheNetOnThePortTakesTheType) {
    Module m;
    m.AddGPort(GPort("g1", "int", {50, 0}));
    m.AddWire(Line({{0, 0}, {100, 0}}));
    m.wires.push_back(MakeWire("g1", {{100, 0}, {100, 50}}));  // same net, not on the port
    m.SetPortDataType("g1", "long");
    EXPECT_EQ(m.gPorts[0].dataType, "long");
    EXPECT_EQ(m.wires[0].dataType, "long");
    EXPECT_EQ(m.wires[1].dataType, "long");
    EXPECT_EQ(m.wires[1].type, WireType::Connector);

    // An unknown port name changes no wire.
    m.SetPortDataType("nope", "char");
    EXPECT_EQ(m.wires[0].dataType, "long");
}

// Only wires 0 and 2 carry "a". An unknown net name changes nothing, and wire b keeps an empty
// data type and the Signal type.
TEST(NetSetters, EachSetsOneFieldOnEveryWireOfTheNet) {
    Module m;
    m.wires = {MakeWire("a", {{0, 0}, {10, 0}}), MakeWire("b", {{0, 5}, {10, 5}}),
               MakeWire("a", {{0, 9}, {10, 9}})};
    m.SetNetDataType("a", "int");
    m.SetNetInitialValue("a", "3");
    m.SetNetEventType("a", "Ev");
    m.SetNetSignalCondition("a", "cond");
    m.SetNetType("a", WireType::DirectSignal);
    m.SetNetType("nothing", WireType::Event);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.wires[i].dataType, "int");
        EXPECT_EQ(m.wires[i].initialValue, "3");
        EXPECT_EQ(m.wires[i].eventType, "Ev");
        EXPECT_EQ(m.wires[i].signalCondition, "cond");
        EXPECT_EQ(m.wires[i].type, WireType::DirectSignal);
    }
    EXPECT_EQ(m.wires[1].dataType, "");
    EXPECT_EQ(m.wires[1].type, WireType::Signal);
}

}  // namespace
}  // namespace QN::Designer
