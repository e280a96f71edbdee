/*
 * Tests the Module model on its own, with no project: construction defaults and the fresh
 * identifier, copy, move and swap, the Add methods, lookups by name and by position, rectangle
 * queries, the Clear methods and the trigger-name string. The FindTest fixture gives several
 * containers clashing names, so each lookup shows which containers it searches and in what order.
 * Instances there name a module that no project holds, so they have no symbol to hit.
 */
#include <gtest/gtest.h>

#include <regex>
#include <type_traits>

#include "designer/model/module_class.h"
#include "geometry_printers.h"

namespace QN::Designer {
namespace {

// The pattern allows only lowercase hex digits in 8-4-4-4-12 groups, so an uppercase identifier
// fails. The regex is static and so is compiled once for all calls.
bool IsUuid(const std::string& text) {
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(text, form);
}

TEST(Module, StartsWithTheDefaultsAndAFreshIdentifier) {
    const Module m("M");
    EXPECT_EQ(m.name, "M");
    EXPECT_EQ(m.pageWidth, 1);
    EXPECT_EQ(m.pageHeight, 1);
    EXPECT_TRUE(m.inlineFunctions);
    EXPECT_FALSE(m.publicPorts);
    EXPECT_FALSE(m.test);
    EXPECT_EQ(m.headerTime, 0u);
    EXPECT_EQ(m.sourceTime, 0u);
    EXPECT_EQ(m.bounds, IRect());
    EXPECT_EQ(m.symbolSize, IPoint());
    EXPECT_EQ(m.symbolCentreX, 0);
    EXPECT_EQ(m.reserved, 0);
    EXPECT_TRUE(IsUuid(m.uuid)) << m.uuid;

    // A default-built module has an empty name but still draws its own identifier, unlike m's.
    const Module other;
    EXPECT_TRUE(other.name.empty());
    EXPECT_TRUE(IsUuid(other.uuid));
    EXPECT_NE(other.uuid, m.uuid);

    // A copy keeps the identifier, so a copy and its source share one identity.
    const Module copy = m;
    EXPECT_EQ(copy.uuid, m.uuid);
}

// std::vector moves its elements on growth only when the move cannot throw, and copies them
// otherwise.
TEST(Module, MovesWithoutThrowing) {
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Module>);
    EXPECT_TRUE(std::is_nothrow_move_assignable_v<Module>);
}

// Most fields are set on one side only, so each assertion shows that that field crossed over.
TEST(Module, SwapExchangesEverythingAndSelfSwapIsHarmless) {
    Module a("A");
    a.templateParameters = "class T";
    a.handlers.push_back(EHandler("h", {}, {"x"}, ActionType::Handler));
    a.headerUserCode = "code A";
    a.symbolCentreX = 12;
    a.test = true;
    a.headerTime = 42;
    Module b("B");
    b.wires.push_back(Wire("w1", {{0, 0}, {5, 0}}));
    b.pageWidth = 3;
    b.logFile = "b.log";
    const std::string uuidA = a.uuid;
    const std::string uuidB = b.uuid;

    a.Swap(b);
    EXPECT_EQ(a.name, "B");
    EXPECT_EQ(a.uuid, uuidB);
    EXPECT_EQ(a.wires.size(), 1u);
    EXPECT_EQ(a.pageWidth, 3);
    EXPECT_EQ(a.logFile, "b.log");
    EXPECT_TRUE(a.handlers.empty());
    EXPECT_FALSE(a.test);
    EXPECT_EQ(b.name, "A");
    EXPECT_EQ(b.uuid, uuidA);
    EXPECT_EQ(b.templateParameters, "class T");
    EXPECT_EQ(b.handlers.size(), 1u);
    EXPECT_EQ(b.headerUserCode, "code A");
    EXPECT_EQ(b.symbolCentreX, 12);
    EXPECT_EQ(b.headerTime, 42u);
    EXPECT_TRUE(b.test);

    // Self-swap must leave every field as it was.
    b.Swap(b);
    EXPECT_EQ(b.name, "A");
    EXPECT_EQ(b.uuid, uuidA);
    EXPECT_EQ(b.handlers.size(), 1u);
    EXPECT_EQ(b.headerUserCode, "code A");
}

// Each Add returns the address of the element inside the vector, not of the argument.
TEST(Module, AddsReturnTheStoredCopy) {
    Module m("M");
    InPort* in = m.AddInPort(InPort("in1", "int", {100, 200}));
    ASSERT_EQ(m.inPorts.size(), 1u);
    EXPECT_EQ(in, &m.inPorts[0]);
    // The port at (100, 200) gives a square of 5 on each side of its centre: 95..105 by 195..205.
    EXPECT_EQ(m.bounds, IRect(95, 195, 105, 205));  // the port's square, not the origin

    // A Handler action goes to handlers and not to prints.
    EHandler* h = m.AddHandler(EHandler("h1", {100, 50}, {}, ActionType::Handler));
    EXPECT_EQ(h, &m.handlers.back());
    EXPECT_TRUE(m.prints.empty());
    Function* f = m.AddFunction(Function("f1", {10, 10}, true));
    EXPECT_EQ(f, &m.functions.back());
    Text* t = m.AddText(Text("note", {0, 0}, TextType::Comment));
    EXPECT_EQ(t, &m.texts.back());
    EXPECT_EQ(m.bounds, IRect(95, 195, 105, 205));  // no refresh for these three
}

// Ports in1 (in), dup (out), dup (gen); instances i1, i2; wires of nets a, b, a; handlers h1 and
// a print named h2; function f1.
class FindTest : public ::testing::Test {
protected:
    // "dup" is both an output and a generic port, and net "a" has two wires, so the first-match
    // order can be seen.
    void SetUp() override {
        m.inPorts = {InPort("in1", "int", {0, 0})};
        m.outPorts = {OutPort("dup", "int", {50, 0})};
        m.gPorts = {GPort("dup", "int", {100, 0})};
        m.instances = {Instance("Missing", "i1", "", {}), Instance("Missing", "i2", "", {})};
        m.wires = {Wire("a", {{0, 100}, {10, 100}}), Wire("b", {{0, 200}, {10, 200}}),
                   Wire("a", {{0, 300}, {10, 300}})};
        m.handlers = {EHandler("h1", {}, {}, ActionType::Handler)};
        m.prints = {EHandler("h2", {}, {}, ActionType::Log)};
        m.functions = {Function("f1", {}, false)};
    }

    Module m{"M"};
};

// dup resolves to the output port because ports are searched input, then output, then generic. The
// misses show that matching is case- and space-exact and that FindPort never falls through to
// instances, wires or handlers.
TEST_F(FindTest, ByNameIsExactAndTheFirstMatchWins) {
    EXPECT_EQ(m.FindPort("in1"), &m.inPorts[0]);
    EXPECT_EQ(m.FindPort("dup"), &m.outPorts[0]);
    EXPECT_EQ(m.GetPort("dup"), &m.outPorts[0]);
    for (const char* miss : {"In1", "in1 ", "", "i1", "a", "h1"})
        EXPECT_EQ(m.FindPort(miss), nullptr) << miss;
    EXPECT_EQ(m.FindInstance("i2"), &m.instances[1]);
    EXPECT_EQ(m.FindInstance("Missing"), nullptr);  // instance names, not module names
    EXPECT_EQ(m.FindWire("a"), &m.wires[0]);
    EXPECT_EQ(m.FindWire("b"), &m.wires[1]);
    EXPECT_EQ(m.FindHandler("h1"), &m.handlers[0]);
    EXPECT_EQ(m.FindHandler("h2"), nullptr);  // prints are not searched
    EXPECT_EQ(m.FindFunction("f1"), &m.functions[0]);
    EXPECT_EQ(m.FindFunction("h1"), nullptr);

    // The const overloads must return the same elements as the non-const ones.
    const Module& constant = m;
    EXPECT_EQ(constant.FindPort("dup"), &m.outPorts[0]);
    EXPECT_EQ(constant.FindWire("a"), &m.wires[0]);
}

// (5, 300) lies on the third wire, from (0, 300) to (10, 300), and one unit below it misses.
TEST_F(FindTest, ByPosition) {
    EXPECT_EQ(m.FindPortAt({50, 0}), &m.outPorts[0]);
    EXPECT_EQ(m.FindPortAt({51, 0}), nullptr);  // only the exact centre
    EXPECT_EQ(m.FindWireAt({5, 300}), &m.wires[2]);
    EXPECT_EQ(m.FindWireAt({5, 301}), nullptr);
    EXPECT_EQ(m.FindInstanceAt({0, 0}), nullptr);  // their module is missing
    // A handler's hitRect stays at its default until it is set, so nothing is hit.
    EXPECT_EQ(m.FindHandlerAt({0, 0}), nullptr);   // never drawn
    m.handlers[0].hitRect = IRect(0, 0, 10, 10);
    m.functions[0].hitRect = IRect(20, 0, 30, 10);
    EXPECT_EQ(m.FindHandlerAt({9, 9}), &m.handlers[0]);
    // IRect(0, 0, 10, 10) hits (9, 9) but not (10, 9): its right edge is excluded.
    EXPECT_EQ(m.FindHandlerAt({10, 9}), nullptr);
    EXPECT_EQ(m.FindFunctionAt({20, 0}), &m.functions[0]);
}

// The expected order is input, output and generic ports, then wires, handlers and texts. The print
// has the same hitRect as the handler but is left out. The function's hitRect is never set, so it
// is not found.
TEST_F(FindTest, ShapesInRectComeInKindOrderAndNeverFromPrints) {
    m.handlers[0].hitRect = IRect(0, 0, 10, 10);
    m.prints[0].hitRect = IRect(0, 0, 10, 10);
    m.texts = {Text("t", {}, TextType::Annotation)};
    m.texts[0].hitRect = IRect(-2, -2, 4, 4);
    const std::vector<Shape*> found = m.GetShapesInRect(IRect(-1000, -1000, 1000, 1000));
    const std::vector<Shape*> expected = {&m.inPorts[0],  &m.outPorts[0], &m.gPorts[0],
                                          &m.wires[0],    &m.wires[1],    &m.wires[2],
                                          &m.handlers[0], &m.texts[0]};
    EXPECT_EQ(found, expected);
    // This small rectangle around (50, 0) holds only the output port.
    EXPECT_EQ(m.GetShapesInRect(IRect(40, -10, 60, 10)), std::vector<Shape*>{&m.outPorts[0]});
    EXPECT_TRUE(m.GetShapesInRect(IRect(500, 500, 600, 600)).empty());
}

// Each Clear empties only its own kinds, and triggers that name cleared ports or wires stay.
TEST_F(FindTest, ClearsEmptyTheirKindsAndLeaveTriggers) {
    m.handlers[0].triggers = {"in1", "a"};
    m.ClearPorts();
    EXPECT_TRUE(m.inPorts.empty() && m.outPorts.empty() && m.gPorts.empty());
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"a", "in1"}));
    m.ClearWires();
    EXPECT_TRUE(m.wires.empty());
    EXPECT_EQ(m.handlers[0].triggers.size(), 2u);
    m.ClearInstances();
    EXPECT_TRUE(m.instances.empty());
    m.ClearFunctions();
    EXPECT_TRUE(m.functions.empty());
    m.texts = {Text("t", {}, Designer::TextType::Annotation)};
    m.ClearTexts();
    EXPECT_TRUE(m.texts.empty());
    m.ClearHandlers();
    EXPECT_TRUE(m.handlers.empty());
    // SetUp put h2 into prints, so ClearHandlers empties prints as well.
    EXPECT_TRUE(m.prints.empty());
}

// Clearing ports refreshes the bounds to an empty IRect and the symbol to its no-port size, 129 by
// 49.
TEST(ModuleClear, RefreshesTheBounds) {
    Module m("M");
    m.AddInPort(InPort("in1", "int", {100, 200}));
    m.AddOutPort(OutPort("out1", "int", {300, 200}));
    m.ClearPorts();
    EXPECT_EQ(m.bounds, IRect());
    EXPECT_EQ(m.symbolSize, IPoint(129, 49));
}

// Each name is preceded by one space. Duplicate port names appear twice, wires of type 0 are
// skipped, and any other net appears once even when it has several wires. Row two gives " in1 out1
// g1 w1 w2": w1 is listed once, and the type-0 wire named in1 adds nothing.
TEST(ModuleTriggerNames, ListPortsThenEachNonConnectorNetOnce) {
    struct Row {
        std::vector<InPort> in;
        std::vector<OutPort> out;
        std::vector<GPort> gen;
        std::vector<std::pair<std::string, int>> nets;  // wire name and type, in list order
        std::string expected;
    };
    const Row rows[] = {
        {{InPort("in1", "", {})},
         {OutPort("out1", "", {})},
         {},
         {{"w1", 2}, {"w1", 2}},
         " in1 out1 w1"},
        {{InPort("in1", "", {})},
         {OutPort("out1", "", {})},
         {GPort("g1", "", {})},
         {{"w1", 2}, {"in1", 0}, {"w1", 2}, {"w2", 4}},
         " in1 out1 g1 w1 w2"},
        {{InPort("in1", "", {})}, {}, {}, {{"in1", 2}}, " in1 in1"},  // came off its port
        {{InPort("p", "", {}), InPort("p", "", {})}, {}, {}, {}, " p p"},
        {{}, {}, {}, {{"c", 0}, {"c", 0}}, ""},
        {{}, {}, {}, {}, ""},
    };
    for (const Row& r : rows) {
        Module m;
        m.inPorts = r.in;
        m.outPorts = r.out;
        m.gPorts = r.gen;
        // Each net becomes a two-point wire, and its type is forced from the integer through
        // WireType{type}.
        for (const auto& [name, type] : r.nets) {
            m.wires.push_back(Wire(name, {{0, 0}, {1, 0}}));
            m.wires.back().type = WireType{type};
        }
        EXPECT_EQ(m.GetTriggerNames(), r.expected);
    }
}

}  // namespace
}  // namespace QN::Designer
