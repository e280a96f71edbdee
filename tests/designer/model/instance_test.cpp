/*
 * Tests Instance, the placement of a module inside another module. It covers pin lookup by point,
 * the symbol rectangle used for hit tests, and exact-name lookup of the module in the global
 * project. It also covers Connect, which records which net meets which pin and fills the wire's
 * empty properties from that port. The fixture builds "Sub" with a fixed port layout and hand-set
 * symbol fields, then places it at (400, 300), so every expected pin point derives from that
 * layout. Module-level lookup and selection of instances, and RenameNet on the port map, close the
 * file.
 */
#include <gtest/gtest.h>

#include "designer/model/module_class.h"
#include "geometry_printers.h"
#include "fresh_project.h"

namespace QN::Designer {
namespace {

// Ports of the instantiated module: in at (100, 50), (100, 80); out at (300, 50); generic at
// (200, 60) and (201, 60). Its symbol: centre 200, so the first generic port is left and the
// second right, and size (129, 97). The symbol fields are set as the module's refresh computes
// them, so these tests depend on nothing but the pin layout.
class InstanceTest : public FreshProjectTest {
protected:
    void SetUp() override {
        // The base resets the project first, so "Sub" is added to a fresh one.
        FreshProjectTest::SetUp();
        Module& m = GetProject().AddModule("Sub");
        m.inPorts = {InPort("in0", "int", {100, 50}), InPort("in1", "bool", {100, 80})};
        m.outPorts = {OutPort("out0", "double", {300, 50})};
        m.gPorts = {GPort("g200", "char", {200, 60}), GPort("g201", "long", {201, 60})};
        // Connect copies these three values into a wire that meets in0.
        m.inPorts[0].defaultValue = "7";
        m.inPorts[0].eventType = "Ev";
        m.inPorts[0].signalCondition = "Cond";
        // Centre 200 puts g200 on the left side (not right of the centre) and g201 on the right.
        m.symbolCentreX = 200;
        m.symbolSize = IPoint(129, 97);
    }

    // With symbol size (129, 97), this placement covers (400, 300)-(529, 397).
    Instance instance{"Sub", "i1", "", IPoint(400, 300)};
};

TEST_F(InstanceTest, FindsEachPinExactly) {
    struct Row {
        IPoint point;
        const char* port;  // null: no pin there
    };
    // Left pins sit at x 400 and right pins at x 528, the symbol's last inside column. Rows start
    // 32 below the top and step by 16: in0 and in1 then g200 on the left, out0 then g201 on the
    // right. Points one pixel off, between rows, in an unused row, at the top or in the middle
    // find nothing.
    const Row rows[] = {
        {{400, 332}, "in0"},   {{400, 348}, "in1"},   {{400, 364}, "g200"},  {{528, 332}, "out0"},
        {{528, 348}, "g201"},  {{400, 380}, nullptr}, {{528, 364}, nullptr}, {{400, 340}, nullptr},
        {{401, 332}, nullptr}, {{400, 316}, nullptr}, {{400, 300}, nullptr}, {{464, 332}, nullptr},
    };
    for (const Row& r : rows) {
        const PortBase* port = instance.FindPin(r.point);
        if (r.port == nullptr) {
            EXPECT_EQ(port, nullptr) << r.point.x << "," << r.point.y;
        } else {
            ASSERT_NE(port, nullptr) << r.point.x << "," << r.point.y;
            EXPECT_EQ(port->name, r.port);
        }
    }
    // The narrower lookups see only their own column and kind.
    EXPECT_EQ(instance.FindInPin({400, 364}), nullptr);
    // Only FindPin combines sides and kinds; at g200's point FindInPin sees no input, and
    // FindOutPin and FindGPortPin see nothing at in0.
    EXPECT_EQ(instance.FindOutPin({400, 332}), nullptr);
    EXPECT_EQ(instance.FindGPortPin({400, 332}), nullptr);
    EXPECT_EQ(instance.FindGPortPin({528, 348})->name, "g201");
}

TEST_F(InstanceTest, RectIsTheModulesSymbolAtThePosition) {
    // The rectangle is the position plus symbolSize; being half-open, (529, 397) falls outside.
    EXPECT_EQ(instance.GetRect(), IRect(400, 300, 529, 397));
    EXPECT_TRUE(instance.HitTest({400, 300}));
    EXPECT_TRUE(instance.HitTest({528, 396}));
    EXPECT_FALSE(instance.HitTest({529, 397}));
    EXPECT_TRUE(instance.IntersectsRect(IRect(528, 396, 600, 600)));
    EXPECT_FALSE(instance.IntersectsRect(IRect(529, 0, 600, 600)));
    EXPECT_TRUE(instance.HasPorts());
    EXPECT_FALSE(instance.IsTemplate());
    // IsTemplate looks the module up at each call, so setting its parameters later changes the
    // answer.
    GetProject().FindModule("Sub")->templateParameters = "class T";
    EXPECT_TRUE(instance.IsTemplate());
}

TEST_F(InstanceTest, AMissingModuleGivesNothing) {
    Instance lost("Nowhere", "i2", "", IPoint(400, 300));
    EXPECT_EQ(lost.GetModule(), nullptr);
    EXPECT_EQ(lost.GetRect(), IRect());
    EXPECT_FALSE(lost.HitTest({400, 300}));
    EXPECT_FALSE(lost.IntersectsRect(IRect(-1000, -1000, 1000, 1000)));
    EXPECT_EQ(lost.FindPin({400, 332}), nullptr);
    EXPECT_FALSE(lost.HasPorts());
    EXPECT_FALSE(lost.IsTemplate());
    Wire wire("w1", {{300, 332}, {400, 332}});
    // Without a module there are no pins, so Connect leaves both the port map and the wire
    // untouched.
    lost.Connect(wire);
    EXPECT_TRUE(lost.portMap.empty());
    EXPECT_TRUE(wire.dataType.empty());
}

TEST_F(InstanceTest, ModuleNamesMatchExactly) {
    GetProject().modules.emplace_back("pkg::Sub");
    EXPECT_EQ(Instance("pkg::Sub", "i", "", {}).GetModule()->name, "pkg::Sub");
    // Case and a trailing space both make the lookup fail, while a qualified name is found as
    // written.
    EXPECT_EQ(Instance("sub", "i", "", {}).GetModule(), nullptr);
    EXPECT_EQ(Instance("Sub ", "i", "", {}).GetModule(), nullptr);
}

TEST_F(InstanceTest, ConnectRecordsTheNetAndFillsOnlyEmptyProperties) {
    Wire wire("net", {{300, 332}, {400, 332}});
    wire.dataType = "float";
    // The wire ends on in0's pin at (400, 332); its set dataType stays "float", while the empty
    // initialValue, eventType and signalCondition are filled from in0.
    instance.Connect(wire);
    EXPECT_EQ(instance.portMap, (std::map<std::string, std::string>{{"in0", "net"}}));
    EXPECT_EQ(wire.dataType, "float");
    EXPECT_EQ(wire.initialValue, "7");
    EXPECT_EQ(wire.eventType, "Ev");
    EXPECT_EQ(wire.signalCondition, "Cond");

    // A later wire on the same pin replaces the entry; a wire through two pins records both.
    Wire second("other", {{400, 332}, {400, 348}});
    // This wire runs from in0's pin down to in1's, so both keys map to "other", and in0's earlier
    // "net" is overwritten.
    instance.Connect(second);
    EXPECT_EQ(instance.portMap,
              (std::map<std::string, std::string>{{"in0", "other"}, {"in1", "other"}}));
    EXPECT_EQ(second.dataType, "int");  // the first pin on the wire fills it
}

TEST_F(InstanceTest, ConnectIgnoresAWireOutsideTheSymbol) {
    Wire far("far", {{0, 0}, {10, 0}});
    instance.Connect(far);
    // (528, 396) lies inside the rectangle, but no pin row is at y 396.
    Wire touching("edge", {{528, 396}, {600, 396}});  // overlaps but meets no pin
    instance.Connect(touching);
    EXPECT_TRUE(instance.portMap.empty());
    EXPECT_TRUE(touching.dataType.empty());
}

TEST_F(InstanceTest, TheModuleFindsAndSelectsItsInstances) {
    Module& top = GetProject().AddModule("Top");
    top.instances = {instance};
    top.wires = {Wire("n", {{450, 350}, {460, 350}})};
    top.outPorts = {OutPort("o", "int", {520, 390})};
    EXPECT_EQ(top.FindInstanceAt({400, 300}), &top.instances[0]);
    // The bottom-right inside pixel hits, and the first pixel past it misses.
    EXPECT_EQ(top.FindInstanceAt({528, 396}), &top.instances[0]);
    EXPECT_EQ(top.FindInstanceAt({529, 397}), nullptr);
    // Ports come before instances, and instances before wires.
    const std::vector<Shape*> expected = {&top.outPorts[0], &top.instances[0], &top.wires[0]};
    EXPECT_EQ(top.GetShapesInRect(IRect(0, 0, 1000, 1000)), expected);
}

TEST(InstanceRenameNet, RenamesEveryMatchingEntryAndKeepsTheKeys) {
    Instance instance("M", "i", "", {});
    instance.portMap = {{"a", "n1"}, {"b", "n2"}, {"c", "n1"}};
    // Every value equal to "n1" is replaced, while the keys and the other values stay.
    instance.RenameNet("n1", "n3");
    EXPECT_EQ(instance.portMap,
              (std::map<std::string, std::string>{{"a", "n3"}, {"b", "n2"}, {"c", "n3"}}));
    // The old name is read from entry a itself, yet c, which holds the same name, must still be
    // renamed.
    instance.RenameNet(instance.portMap.at("a"), "n4");  // a name held by an entry itself
    EXPECT_EQ(instance.portMap,
              (std::map<std::string, std::string>{{"a", "n4"}, {"b", "n2"}, {"c", "n4"}}));
}

}  // namespace
}  // namespace QN::Designer
