/*
 * Tests for the designer's shape classes, each building its shapes directly and sharing no state
 * with the others. Ports are hit within a square around their position. Handlers, functions and
 * texts are hit only within a rectangle that a drawing stores in them. Wires are hit only at
 * points lying exactly on a level or upright segment. Further tests cover the kind and class kept
 * by a clone, the defaults of each field, moves and what they return, and the small editing
 * helpers of wires and handlers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "designer/model/shapes.h"
#include "geometry_printers.h"

namespace QN::Designer {
namespace {

TEST(PortBase, HitsItsHalfOpenSquare) {
    const InPort port("in1", "int", IPoint(100, 100));
    // The square reaches five either side of the position, 100 - 5 = 95 to 100 + 5 = 105. Its
    // right column and bottom row are outside it, so 104 hits and 105 misses.
    EXPECT_EQ(port.GetRect(), IRect(95, 95, 105, 105));
    for (const IPoint p : {IPoint(95, 95), IPoint(104, 104), IPoint(100, 100)})
        EXPECT_TRUE(port.HitTest(p)) << p.x << "," << p.y;
    for (const IPoint p : {IPoint(105, 100), IPoint(100, 105), IPoint(94, 100)})
        EXPECT_FALSE(port.HitTest(p)) << p.x << "," << p.y;
    // This band starts at column 105, which the square leaves out, so it touches nothing; moving
    // its left edge to 104 overlaps one column.
    EXPECT_FALSE(port.IntersectsRect(IRect(105, 90, 120, 110)));
    EXPECT_TRUE(port.IntersectsRect(IRect(104, 90, 120, 110)));
}

TEST(PortBase, MoveShiftsThePositionAndReturnsIt) {
    GPort port("g", "", IPoint(10, 20));
    // Move adds the offset, (10 - 3, 20 + 4) = (7, 24), and returns the position itself, not a
    // copy.
    IPoint& anchor = port.Move(IPoint(-3, 4));
    EXPECT_EQ(&anchor, &port.position);
    EXPECT_EQ(port.position, IPoint(7, 24));
}

// The kind is what the module's copy and removal go by, so a clone must keep it too.
TEST(Shape, EachClassNamesItsKindAndItsCloneKeepsIt) {
    const InPort in("in1", "", {});
    const OutPort out("out1", "", {});
    const GPort port("port1", "", {});
    // A bare PortBase can be built and has a kind of its own, PlainPort, apart from the three port
    // classes.
    const PortBase plain("p", "", {});
    const Wire wire("w1", {{0, 0}, {9, 0}});
    const Instance instance("M", "i1", "", {});
    const EHandler handler("h", {}, {}, ActionType::Log);
    const Function function("f", {}, FunctionType::Fiber);
    const Text text("t", {}, TextType::Comment);
    const std::pair<const Shape*, ShapeKind> rows[] = {
        {&in, ShapeKind::InPort},       {&out, ShapeKind::OutPort},
        {&port, ShapeKind::GPort},      {&plain, ShapeKind::PlainPort},
        {&wire, ShapeKind::Wire},       {&instance, ShapeKind::Instance},
        {&handler, ShapeKind::Handler}, {&function, ShapeKind::Function},
        {&text, ShapeKind::Text},
    };
    for (const auto& [shape, kind] : rows) {
        // The kind is streamed as an int so that a failure names the row it came from.
        EXPECT_EQ(shape->Kind(), kind) << static_cast<int>(kind);
        EXPECT_EQ(shape->Clone()->Kind(), kind) << static_cast<int>(kind);
    }
}

TEST(Shape, CloneKeepsTheClassAndEveryField) {
    OutPort port("out1", "double", IPoint(1, 2));
    port.defaultValue = "0.5";
    port.signalCondition = "c";
    const std::unique_ptr<Shape> clone = port.Clone();
    const auto* copy = dynamic_cast<const OutPort*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "out1");
    EXPECT_EQ(copy->defaultValue, "0.5");
    EXPECT_EQ(copy->signalCondition, "c");

    const PortBase plain("p", "", IPoint());
    const std::unique_ptr<Shape> plainClone = plain.Clone();
    // Cloning a bare PortBase gives a PortBase, never one of its derived port classes.
    EXPECT_EQ(dynamic_cast<const InPort*>(plainClone.get()), nullptr);
    EXPECT_NE(dynamic_cast<const PortBase*>(plainClone.get()), nullptr);

    EHandler handler("h", IPoint(3, 3), {"a", "b"}, ActionType::AsyncHandler);
    const std::unique_ptr<Shape> handlerClone = handler.Clone();
    const auto* h = dynamic_cast<const EHandler*>(handlerClone.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->triggers, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(h->actionType, ActionType::AsyncHandler);
}

TEST(Shape, DefaultsLeaveNothingUninitialised) {
    const Wire wire;
    EXPECT_EQ(wire.type, WireType::Signal);
    EXPECT_EQ(wire.rect, IRect());
    EXPECT_EQ(wire.labelPosition, IPoint());
    const Instance instance;
    EXPECT_FALSE(instance.reservedFlag);
    EXPECT_EQ(instance.reservedValue, 0);
    EXPECT_TRUE(instance.portMap.empty());
    const Text text;
    EXPECT_EQ(text.textType, TextType::Annotation);
    EXPECT_TRUE(text.lines.empty());
    const Function function;
    EXPECT_EQ(function.functionType, FunctionType::Thread);
    EXPECT_EQ(function.stackSize, 0);
    EXPECT_EQ(EHandler().actionType, ActionType::Handler);

    // Passing true picks the Fiber type; the stack size stays 0 either way.
    const Function fiber("f", IPoint(1, 1), true);
    EXPECT_EQ(fiber.functionType, FunctionType::Fiber);
    EXPECT_EQ(fiber.stackSize, 0);
    // The text given to the constructor becomes the only line.
    const Text withLine("hello", IPoint(4, 5), TextType::Comment);
    EXPECT_EQ(withLine.lines, std::vector<std::string>{"hello"});
}

TEST(Shape, ElementsMoveWithoutThrowing) {
    // std::vector moves its elements when it grows only if their move constructor cannot throw;
    // otherwise it copies them.
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Wire>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Instance>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<EHandler>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Text>);
}

// Before any drawing, each of these shapes has an empty hit rectangle, so not even a huge band
// touches it.
TEST(CachedRectShapes, AreHitByNothingUntilDrawn) {
    const EHandler handler("h1", IPoint(100, 50), {}, ActionType::Handler);
    const Function function("f1", IPoint(0, 0), false);
    const Text text("ab", IPoint(0, 0), TextType::Annotation);
    for (const Shape* s :
         {static_cast<const Shape*>(&handler), static_cast<const Shape*>(&function),
          static_cast<const Shape*>(&text)}) {
        EXPECT_FALSE(s->HitTest(IPoint(0, 0)));
        EXPECT_FALSE(s->HitTest(IPoint(100, 50)));
        EXPECT_FALSE(s->IntersectsRect(IRect(-1000, -1000, 1000, 1000)));
    }
}

TEST(CachedRectShapes, HitTheRectangleOfTheLastDrawingAndMoveLeavesIt) {
    EHandler handler("h1", IPoint(100, 50), {}, ActionType::Handler);
    // This stands in for the rectangle a drawing leaves behind; like a port's square, it leaves
    // out its right column and bottom row.
    handler.hitRect = IRect(100, 50, 118, 75);
    EXPECT_TRUE(handler.HitTest(IPoint(100, 50)));
    EXPECT_TRUE(handler.HitTest(IPoint(117, 74)));
    EXPECT_FALSE(handler.HitTest(IPoint(118, 74)));
    EXPECT_TRUE(handler.IntersectsRect(IRect(117, 0, 200, 51)));
    EXPECT_FALSE(handler.IntersectsRect(IRect(118, 0, 200, 100)));

    IPoint& anchor = handler.Move(IPoint(500, 500));
    EXPECT_EQ(&anchor, &handler.position);
    EXPECT_EQ(handler.position, IPoint(600, 550));
    // Move shifts the position by (500, 500) to (600, 550) but leaves the hit rectangle where the
    // last drawing put it.
    EXPECT_EQ(handler.hitRect, IRect(100, 50, 118, 75));
}

TEST(Wire, ConstructorComputesRectAndLabel) {
    struct Row {
        IPolyline points;
        IRect rect;
        IPoint label;
        int segment;
    };
    // The rect is the points' bounding box grown by one on every side: x 0..10 and y 0..20 give
    // (-1, -1, 11, 21). The label sits at the middle of the longest level segment, with the first
    // one winning a tie. The segment number is the index of that segment's end point. In the fifth
    // row the level legs are 4 and 10 long, so the label goes at (4 + 14) / 2 = 9 on the leg
    // ending at point 3. With no level leg, the label is the middle of the ends and the segment is
    // 0. One point or none gives an empty rect.
    const Row rows[] = {
        {{{0, 0}, {10, 0}, {10, 20}}, IRect(-1, -1, 11, 21), {5, 0}, 1},
        {{{4, 0}, {4, 9}}, IRect(3, -1, 5, 10), {4, 4}, 0},    // all vertical: middle of the ends
        {{{0, 0}, {-7, 0}}, IRect(-8, -1, 1, 1), {-3, 0}, 1},  // truncated towards zero
        {{{0, 0}, {10, 0}, {10, 10}, {20, 10}}, IRect(-1, -1, 21, 11), {5, 0}, 1},  // first wins
        {{{0, 0}, {4, 0}, {4, 8}, {14, 8}}, IRect(-1, -1, 15, 9), {9, 8}, 3},
        {{{3, 3}}, IRect(), {0, 0}, 0},
        {{}, IRect(), {0, 0}, 0},
    };
    for (const Row& r : rows) {
        const Wire wire("w1", r.points);
        EXPECT_EQ(wire.rect, r.rect);
        EXPECT_EQ(wire.labelPosition, r.label);
        EXPECT_EQ(wire.GetLabelSegment(), r.segment);
        EXPECT_EQ(wire.type, WireType::Signal);
        EXPECT_TRUE(wire.junctions.empty());
    }
}

TEST(Wire, HitsOnlyPointsExactlyOnASegment) {
    // Both ends of each segment count as hits, but a point one off the line does not.
    const Wire wire("w1", {{0, 0}, {10, 0}, {10, 20}});
    for (const IPoint p :
         {IPoint(0, 0), IPoint(5, 0), IPoint(10, 0), IPoint(10, 13), IPoint(10, 20)})
        EXPECT_TRUE(wire.HitTest(p)) << p.x << "," << p.y;
    for (const IPoint p : {IPoint(5, 1), IPoint(11, 0), IPoint(10, 21), IPoint(-1, 0)})
        EXPECT_FALSE(wire.HitTest(p)) << p.x << "," << p.y;

    // The order of the points does not matter to the test.
    const Wire reversed("w2", {{10, 20}, {10, 0}, {0, 0}});
    EXPECT_TRUE(reversed.HitTest(IPoint(10, 7)));
    EXPECT_TRUE(reversed.HitTest(IPoint(3, 0)));

    const Wire diagonal("w3", {{0, 0}, {10, 10}});
    // A slanted segment is never hit, not even at its end points, and neither is a wire of one
    // point.
    EXPECT_FALSE(diagonal.HitTest(IPoint(5, 5)));
    EXPECT_FALSE(diagonal.HitTest(IPoint(0, 0)));
    EXPECT_FALSE(Wire("w4", {{3, 3}}).HitTest(IPoint(3, 3)));
}

TEST(Wire, IntersectsRectByTheRubberBandRule) {
    struct Row {
        IPolyline points;
        IRect band;
        bool expected;
    };
    // Read from the rows: a level wire on the band's top row does not count, but one on its bottom
    // row does. A wire wholly inside the band counts, and so does one that only crosses it. A wire
    // of one point never counts.
    const Row rows[] = {
        {{{0, 5}, {20, 5}}, IRect(5, 5, 15, 10), false},  // on the band's top line
        {{{0, 5}, {20, 5}}, IRect(5, 4, 15, 10), true},
        {{{0, 5}, {20, 5}}, IRect(5, 0, 15, 5), true},     // on the band's bottom line
        {{{0, 5}, {20, 5}}, IRect(30, 0, 40, 10), false},  // apart
        {{{7, 5}, {14, 5}}, IRect(6, 0, 15, 10), true},    // wholly inside, up to the last column
        {{{7, 2}, {7, 9}}, IRect(0, 0, 10, 10), true},     // wholly inside, up to the last row
        {{{2, 2}, {8, 2}}, IRect(0, 0, 10, 10), true},
        {{{0, 0}, {0, 20}}, IRect(-5, 5, 5, 10), true},    // vertical through top and bottom
        {{{0, 0}, {0, 7}}, IRect(-5, 5, 5, 10), true},     // ends inside, enters through the top
        {{{0, 7}, {0, 30}}, IRect(-5, 5, 5, 10), true},    // starts inside, leaves at the bottom
        {{{0, 10}, {30, 10}}, IRect(-5, 5, 5, 10), true},  // horizontal on the bottom line
        {{{6, 0}, {6, 20}}, IRect(-5, 5, 5, 10), false},   // beside the band
        {{{3, 3}}, IRect(-100, -100, 100, 100), false},
    };
    for (const Row& r : rows) {
        const Wire wire("w", r.points);
        EXPECT_EQ(wire.IntersectsRect(r.band), r.expected)
            << "band (" << r.band.topLeft.x << "," << r.band.topLeft.y << ")-("
            << r.band.bottomRight.x << "," << r.band.bottomRight.y << ")";
    }
}

TEST(Wire, MoveShiftsEverythingButReturnsTheRectCorner) {
    Wire wire("w1", {{0, 0}, {10, 0}, {10, 20}});
    wire.AddJunction(IPoint(10, 0));
    IPoint& anchor = wire.Move(IPoint(5, -5));
    // Unlike a port, a wire returns the top-left corner of its rect as its anchor. Everything else
    // moves by (5, -5): the rect (-1, -1, 11, 21) becomes (4, -6, 16, 16).
    EXPECT_EQ(&anchor, &wire.rect.topLeft);
    EXPECT_EQ(wire.points, (IPolyline{{5, -5}, {15, -5}, {15, 15}}));
    EXPECT_EQ(wire.junctions, IPolyline({{15, -5}}));
    EXPECT_EQ(wire.labelPosition, IPoint(10, -5));
    EXPECT_EQ(wire.rect, IRect(4, -6, 16, 16));
}

TEST(Wire, AddJunctionKeepsEachPointOnce) {
    Wire wire("w1", {{0, 0}, {10, 0}});
    // A junction already held is not added again, and the others keep the order they were added
    // in.
    wire.AddJunction(IPoint(5, 0));
    wire.AddJunction(IPoint(7, 0));
    wire.AddJunction(IPoint(5, 0));
    EXPECT_EQ(wire.junctions, (IPolyline{{5, 0}, {7, 0}}));
}

TEST(Wire, CopyNetPropertiesLeavesTheGeometry) {
    Wire source("net", {{0, 0}, {5, 0}});
    source.type = WireType::Event;
    source.dataType = "int";
    source.initialValue = "3";
    source.eventType = "E";
    source.signalCondition = "S";
    Wire target("w9", {{20, 20}, {20, 30}});
    target.AddJunction(IPoint(20, 25));
    // Copies the name, type, data type, initial value, event type and signal condition. The
    // points, junctions and rect stay as they were.
    target.CopyNetProperties(source);
    EXPECT_EQ(target.name, "net");
    EXPECT_EQ(target.type, WireType::Event);
    EXPECT_EQ(target.dataType, "int");
    EXPECT_EQ(target.initialValue, "3");
    EXPECT_EQ(target.eventType, "E");
    EXPECT_EQ(target.signalCondition, "S");
    EXPECT_EQ(target.points, (IPolyline{{20, 20}, {20, 30}}));
    EXPECT_EQ(target.junctions, IPolyline({{20, 25}}));
    EXPECT_EQ(target.rect, IRect(19, 19, 21, 31));
    // Copying a wire's net properties onto itself leaves them unchanged.
    target.CopyNetProperties(target);
    EXPECT_EQ(target.name, "net");
}

TEST(EHandler, RenameAndRemoveTriggers) {
    EHandler handler("h", IPoint(), {"a", "b", "c"}, ActionType::Handler);
    // The triggers are a std::set, so they stay sorted and each name is held once.
    handler.RenameTrigger("a", "x");
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"b", "c", "x"}));
    handler.RenameTrigger("b", "c");  // the new name is there already: one entry fewer
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"c", "x"}));
    // Renaming a name the set does not hold changes nothing.
    handler.RenameTrigger("missing", "y");
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"c", "x"}));
    // The argument refers to "c", the set's own first element, which the rename removes. The
    // expected set shows that z still takes its place.
    handler.RenameTrigger(*handler.triggers.begin(), "z");  // a name held by the set itself
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"x", "z"}));
    // Removing through a reference to the set's own element leaves the other names; removing a
    // name the set does not hold does nothing.
    handler.RemoveTrigger(*handler.triggers.begin());
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"z"}));
    handler.RemoveTrigger("absent");
    EXPECT_EQ(handler.triggers, (std::set<std::string>{"z"}));
}

}  // namespace
}  // namespace QN::Designer
