/*
 * Tests Module::AddCopy together with Module::Remove and RemoveTrigger. AddCopy appends a copy of
 * an element to the vector of its kind and, when asked, renames it to the smallest free number of
 * its name space. In the cases shown, all port kinds share one space under the prefixes in, port
 * and out; handlers and functions share fun; wires use w and instances use i. A CopyNames built
 * from the module lets a run of copies get the same names that copies made one by one would get.
 * Remove finds its target by address and, if it is a port or wire, drops that name from the
 * handlers' triggers; the bounds are refreshed after every call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "designer/model/copy_names.h"
#include "designer/model/module_class.h"
#include "geometry_printers.h"

namespace QN::Designer {
namespace {

// The name the stored copy ends up with, for one kind of element copied into a module.
struct CopyRow {
    // Label printed with a failure.
    const char* what;
    // Fills the module with the elements whose names block numbers.
    std::function<void(Module&)> prepare;
    // Builds the source element that is copied into the module.
    std::function<std::unique_ptr<Shape>()> element;
    // Reads the name back from the stored copy through the right concrete type.
    std::function<std::string(const Shape&)> nameOf;
    // The name the copy should end up with.
    std::string expected;
};

// The cast throws unless the shape is a port, so this is used only in the port rows.
std::string PortName(const Shape& s) { return dynamic_cast<const PortBase&>(s).name; }

TEST(AddCopy, RenamesToTheSmallestFreeNumber) {
    auto in = [](const char* n) { return std::make_unique<InPort>(n, "int", IPoint(1, 1)); };
    const CopyRow rows[] = {
        {"input port beside in1 and in2",
         [](Module& m) {
             // in1 and in2 are taken, so the copy gets in3.
             m.inPorts = {InPort("in1", "", {}), InPort("in2", "", {})};
         },
         [&] { return in("in1"); }, PortName, "in3"},
        {"input port after in2 was removed",
         [](Module& m) {
             // The gap is filled: in2 is free and is chosen before in4.
             m.inPorts = {InPort("in1", "", {}), InPort("in3", "", {})};
         },
         [&] { return in("in3"); }, PortName, "in2"},
        {"the number does not follow the copied name",
         [](Module& m) { m.inPorts = {InPort("in3", "", {})}; }, [&] { return in("in3"); },
         PortName, "in1"},
        {"generic port: every port kind counts",
         [](Module& m) { m.inPorts = {InPort("port1", "", {})}; },
         [] { return std::make_unique<GPort>("g", "", IPoint()); }, PortName, "port2"},
        {"output port", [](Module&) {}, [] { return std::make_unique<OutPort>("x", "", IPoint()); },
         PortName, "out1"},
        {"handler beside a function fun1",
         [](Module& m) { m.functions = {Function("fun1", {}, false)}; },
         [] {
             // Handler and function names share the fun space, so the function fun1 blocks fun1
             // for this handler.
             return std::make_unique<EHandler>("h", IPoint(), std::set<std::string>{},
                                               Designer::ActionType::Handler);
         },
         [](const Shape& s) { return dynamic_cast<const EHandler&>(s).name; }, "fun2"},
        {"function beside a handler fun1",
         [](Module& m) { m.handlers = {EHandler("fun1", {}, {}, Designer::ActionType::Handler)}; },
         [] { return std::make_unique<Function>("f", IPoint(), true); },
         [](const Shape& s) { return dynamic_cast<const Function&>(s).name; }, "fun2"},
        {"wire: a net of its own",
         [](Module& m) {
             // A wire named w1 already exists, so the renamed copy starts a net of its own named
             // w2.
             m.wires = {Wire("w1", {{0, 0}, {5, 0}})};
         },
         [] {
             return std::make_unique<Wire>("w1", IPolyline{{0, 0}, {5, 0}});
         },
         [](const Shape& s) { return dynamic_cast<const Wire&>(s).name; }, "w2"},
        {"instance: its own name, not its module's",
         [](Module& m) { m.instances = {Instance("Sub", "i1", "", {})}; },
         [] { return std::make_unique<Instance>("Sub", "i1", "", IPoint()); },
         [](const Shape& s) { return dynamic_cast<const Instance&>(s).name; }, "i2"},
    };
    for (const CopyRow& r : rows) {
        Module m("M");
        r.prepare(m);
        const std::unique_ptr<Shape> element = r.element();
        // True asks for renaming; the pointer returned is the stored copy.
        Shape* copy = m.AddCopy(element.get(), true);
        ASSERT_NE(copy, nullptr) << r.what;
        EXPECT_EQ(r.nameOf(*copy), r.expected) << r.what;
        // The copy keeps the source's dynamic type, so it is stored with its own kind.
        EXPECT_EQ(typeid(*copy), typeid(*element)) << r.what;
    }
}

// A run of copies sharing its names (the editor's copy of a selection) names each copy as a
// copy made on its own would: the smallest free number of its name space, whatever the copies
// before it took or kept.
TEST(AddCopy, RunOfCopiesTakesTheNamesOfCopiesMadeOneByOne) {
    // Existing names: in1, in3 and in5 (the last held by a generic port); port2; fun1 and fun3;
    // w2; i1 and i3.
    Module m("M");
    m.inPorts = {InPort("in1", "", {}), InPort("in3", "", {})};
    m.gPorts = {GPort("port2", "", {}), GPort("in5", "", {})};
    m.handlers = {EHandler("fun1", {}, {}, ActionType::Handler)};
    m.functions = {Function("fun3", {}, false)};
    m.wires = {Wire("w2", {{0, 0}, {5, 0}})};
    m.instances = {Instance("Sub", "i1", "", {}), Instance("Sub", "i3", "", {})};
    // Three identical rounds of six renamed elements, then two kept names, then two renamed copies
    // after them and a text.
    const std::vector<std::pair<std::unique_ptr<Shape>, bool>> run = [] {
        std::vector<std::pair<std::unique_ptr<Shape>, bool>> r;
        for (int i = 0; i < 3; ++i) {
            r.emplace_back(std::make_unique<InPort>("in1", "", IPoint()), true);
            r.emplace_back(std::make_unique<Instance>("Sub", "i1", "", IPoint()), true);
            r.emplace_back(std::make_unique<Wire>("w2", IPolyline{{0, 0}, {5, 0}}), true);
            r.emplace_back(std::make_unique<GPort>("g", "", IPoint()), true);
            r.emplace_back(std::make_unique<Function>("f", IPoint(), true), true);
            r.emplace_back(std::make_unique<EHandler>("h", IPoint(), std::set<std::string>{},
                                                      ActionType::Handler),
                           true);
        }
        // Kept names block the numbers they bear.
        r.emplace_back(std::make_unique<InPort>("in7", "", IPoint()), false);
        r.emplace_back(std::make_unique<Instance>("Sub", "i7", "", IPoint()), false);
        r.emplace_back(std::make_unique<InPort>("x", "", IPoint()), true);
        r.emplace_back(std::make_unique<Instance>("Sub", "x", "", IPoint()), true);
        r.emplace_back(std::make_unique<Text>("t", IPoint(), TextType::Annotation), true);
        return r;
    }();
    // Same starting names, but each copy there is made without a shared CopyNames.
    Module oneByOne = m;
    // Built from m before the run and passed to every AddCopy of it.
    CopyNames names(m);
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto& [element, rename] = run[i];
        Shape* copy = m.AddCopy(element.get(), rename, names);
        Shape* alone = oneByOne.AddCopy(element.get(), rename);
        ASSERT_NE(copy, nullptr) << i;
        ASSERT_NE(alone, nullptr) << i;
        // Both sides must store the copy as the same kind of element.
        EXPECT_EQ(copy->Kind(), alone->Kind()) << i;
    }
    auto namesOf = [](const Module& module) {
        std::vector<std::string> all;
        auto add = [&all](const auto& elements) {
            for (const auto& e : elements) all.push_back(e.name);
        };
        add(module.inPorts);
        add(module.gPorts);
        add(module.handlers);
        add(module.functions);
        add(module.wires);
        add(module.instances);
        return all;
    };
    // Every name list must agree between the shared-names run and the one-by-one copies.
    EXPECT_EQ(namesOf(m), namesOf(oneByOne));
    // In ports take in2, in4 and in6 (in5 is blocked by the generic port), the kept in7 blocks 7,
    // so x becomes in8.
    EXPECT_EQ(m.inPorts.back().name, "in8");
    // Instances take i2, i4 and i5, the kept i7 blocks 7, so x becomes i6.
    EXPECT_EQ(m.instances.back().name, "i6");
}

TEST(AddCopy, StoresAnExactCopyWithoutRefresh) {
    Module m("M");
    m.bounds = IRect(1, 2, 3, 4);
    Wire wire("net", {{0, 0}, {10, 0}});
    wire.AddJunction(IPoint(5, 0));
    wire.dataType = "int";
    // Without renaming, the wire keeps its name, junction and data type, and the pointer is the
    // vector's last element.
    auto* w = dynamic_cast<Wire*>(m.AddCopy(&wire, false));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, &m.wires.back());
    EXPECT_EQ(w->name, "net");
    EXPECT_EQ(w->junctions, IPolyline({{5, 0}}));
    EXPECT_EQ(w->dataType, "int");

    Instance instance("Sub", "i1", "3", {7, 7});
    instance.portMap = {{"in", "net"}};
    auto* i = dynamic_cast<Instance*>(m.AddCopy(&instance, false));
    ASSERT_NE(i, nullptr);
    // The instance's port map is copied as it stands.
    EXPECT_EQ(i->portMap, instance.portMap);

    EHandler handler("h", {}, {"a"}, ActionType::Trace);
    // A Trace handler is stored among the handlers, and prints stay empty.
    auto* h = dynamic_cast<EHandler*>(m.AddCopy(&handler, true));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h, &m.handlers.back());
    EXPECT_TRUE(m.prints.empty());
    EXPECT_EQ(h->triggers, (std::set<std::string>{"a"}));

    Text text("line", {3, 3}, TextType::Public);
    auto* t = dynamic_cast<Text*>(m.AddCopy(&text, true));
    ASSERT_NE(t, nullptr);
    // A text built from "line" keeps it as its single line.
    EXPECT_EQ(t->lines, std::vector<std::string>{"line"});

    // AddCopy runs no refresh, so the bounds set by hand survive all four copies.
    EXPECT_EQ(m.bounds, IRect(1, 2, 3, 4));
}

TEST(AddCopy, AcceptsAnElementOfItsOwnVector) {
    Module m("M");
    for (int k = 0; k < 3; ++k)
        m.wires.push_back(Wire("w" + std::to_string(k + 1), {{0, k}, {9, k}}));
    // Capacity now equals size (shrink_to_fit is only a request), so the append may move the
    // vector while the source still points into it.
    m.wires.shrink_to_fit();  // the append below must reallocate
    auto* copy = dynamic_cast<Wire*>(m.AddCopy(&m.wires[0], true));
    ASSERT_NE(copy, nullptr);
    // w1 to w3 are taken, so the copy is w4, and its points must match the original first wire.
    EXPECT_EQ(copy->name, "w4");
    EXPECT_EQ(copy->points, (IPolyline{{0, 0}, {9, 0}}));
}

TEST(AddCopy, RefusesNullAndAPlainPort) {
    Module m("M");
    EXPECT_EQ(m.AddCopy(nullptr, true), nullptr);
    const PortBase plain("p", "", {});
    // A bare PortBase is none of the three port kinds, so it is refused and nothing is stored.
    EXPECT_EQ(m.AddCopy(&plain, true), nullptr);
    EXPECT_TRUE(m.inPorts.empty() && m.outPorts.empty() && m.gPorts.empty());
}

// in1 (in), out1 (out), three wires of two nets, a handler triggered by in1, w1 and w2, a print
// triggered by the same, an instance and a function.
class RemoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.inPorts = {InPort("in1", "int", {0, 0})};
        m.outPorts = {OutPort("out1", "int", {500, 500})};
        // Two wires share the name w1, making one net of two segments.
        m.wires = {Wire("w1", {{100, 100}, {200, 100}}), Wire("w1", {{200, 100}, {200, 200}}),
                   Wire("w2", {{300, 300}, {400, 300}})};
        m.handlers = {EHandler("h", {}, {"in1", "w1", "w2"}, Designer::ActionType::Handler)};
        // The handler and the print carry the same triggers, so each test shows which of the two
        // Remove changes.
        m.prints = {EHandler("p", {}, {"in1", "w1", "w2"}, Designer::ActionType::Log)};
        m.instances = {Instance("Missing", "i1", "", {})};
        m.functions = {Function("f1", {}, false), Function("f2", {}, false),
                       Function("f3", {}, false)};
    }

    Module m{"M"};
};

TEST_F(RemoveTest, APortTakesItsNameOutOfTheHandlersOnly) {
    // Removing the port drops in1 from the handler only.
    m.Remove(&m.inPorts[0]);
    EXPECT_TRUE(m.inPorts.empty());
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"w1", "w2"}));
    EXPECT_EQ(m.prints[0].triggers, (std::set<std::string>{"in1", "w1", "w2"}));
    // The refresh now sees the first wire from (99, 99) and out1's rectangle reaching (505, 505);
    // the instance has no module and adds nothing.
    EXPECT_EQ(m.bounds, IRect(99, 99, 505, 505));  // refreshed: wires and the output port
}

TEST_F(RemoveTest, OneWireOfANetDropsTheNetsTriggerWhileTheNetStays) {
    // Removing one segment drops the w1 trigger even though the other w1 segment remains.
    m.Remove(&m.wires[1]);
    ASSERT_EQ(m.wires.size(), 2u);
    EXPECT_EQ(m.wires[0].name, "w1");
    EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"in1", "w2"}));
}

TEST_F(RemoveTest, OtherKindsLeaveTriggersAndKeepTheOrder) {
    // The remaining functions keep their order.
    m.Remove(&m.functions[1]);
    ASSERT_EQ(m.functions.size(), 2u);
    EXPECT_EQ(m.functions[0].name, "f1");
    EXPECT_EQ(m.functions[1].name, "f3");
    m.Remove(&m.instances[0]);
    EXPECT_TRUE(m.instances.empty());
    // Removing the handler leaves the print, which carries the same triggers, in place.
    m.Remove(&m.handlers[0]);
    EXPECT_TRUE(m.handlers.empty());
    EXPECT_EQ(m.prints.size(), 1u);
}

TEST_F(RemoveTest, APointerToNoElementChangesNothingButStillRefreshes) {
    // Equal by value but stored elsewhere, so Remove, which matches by address, finds nothing.
    const InPort foreign("in1", "int", {0, 0});  // equal to in1, but not stored here
    const EHandler print = m.prints[0];
    Module other("Other");
    other.wires = {Wire("w1", {{0, 0}, {1, 0}})};
    // The other module's wire, a print and null are not found either, because prints are not among
    // the vectors Remove searches.
    for (Shape* s : std::vector<Shape*>{const_cast<InPort*>(&foreign), &m.prints[0],
                                        &other.wires[0], nullptr}) {
        // The bounds are cleared before each call so the next check proves the refresh ran.
        m.bounds = IRect();
        m.Remove(s);
        EXPECT_EQ(m.inPorts.size(), 1u);
        EXPECT_EQ(m.wires.size(), 3u);
        EXPECT_EQ(m.prints.size(), 1u);
        EXPECT_EQ(m.handlers[0].triggers, (std::set<std::string>{"in1", "w1", "w2"}));
        EXPECT_NE(m.bounds, IRect());  // the refresh ran
    }
    EXPECT_EQ(other.wires.size(), 1u);
}

TEST(RemoveTrigger, TouchesHandlersButNotPrints) {
    Module m("M");
    m.handlers = {EHandler("a", {}, {"x", "y"}, Designer::ActionType::Handler),
                  EHandler("b", {}, {"y"}, Designer::ActionType::Handler)};
    m.prints = {EHandler("p", {}, {"y"}, Designer::ActionType::Handler)};
    // Each handler loses y, which leaves b with no triggers, while the print keeps its own.
    m.RemoveTrigger("y");
    EXPECT_EQ(m.handlers[0].triggers, std::set<std::string>{"x"});
    EXPECT_TRUE(m.handlers[1].triggers.empty());
    EXPECT_EQ(m.prints[0].triggers, std::set<std::string>{"y"});
}

}  // namespace
}  // namespace QN::Designer
