/*
 * Pins down the integer geometry the designer draws with. It covers RoundHalfUp's rounding and
 * saturation, Point arithmetic, and the half-open Rect with its optional normalisation and its
 * union rule. It also covers in-place scaling of point sequences, the four orientation matrices
 * and ViewTransform's mapping between model and screen. Each test calls the helpers directly, so
 * no project or module is involved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "designer/model/canvas.h"
#include "geometry_printers.h"

namespace QN::Designer {
namespace {

TEST(RoundHalfUp, HalvesGoTowardsPositiveInfinity) {
    struct Row {
        double v;
        int expected;
    };
    // Exact halves round up, so -1.5 gives -1 and -2.5 gives -2, while -2.6 and -13/5 go down to
    // -3.
    const Row rows[] = {{2.5, 3},   {1.5, 2},  {-1.5, -1}, {-2.5, -2},
                        {-2.6, -3}, {-0.5, 0}, {0.49, 0},  {-13.0 / 5, -3}};
    for (const Row& r : rows) EXPECT_EQ(util::RoundHalfUp(r.v), r.expected) << r.v;
}

TEST(RoundHalfUp, SaturatesInsteadOfOverflowing) {
    // Values beyond the int range clamp to its ends instead of overflowing the conversion.
    EXPECT_EQ(util::RoundHalfUp(1e300), INT_MAX);
    EXPECT_EQ(util::RoundHalfUp(-1e300), INT_MIN);
    // 2147483647.4 would round to 2147483647 anyway, and -2147483648.4 to INT_MIN, so both hit the
    // limits exactly.
    EXPECT_EQ(util::RoundHalfUp(2147483647.4), INT_MAX);
    EXPECT_EQ(util::RoundHalfUp(-2147483648.4), INT_MIN);
}

TEST(Point, DivisionTruncatesTowardsZero) {
    // Integer division follows C++ and truncates, so -3 / 2 is -1, not -2.
    EXPECT_EQ(IPoint(-3, 5) / 2, IPoint(-1, 2));
    EXPECT_EQ(IPoint(-7, 0) / 2, IPoint(-3, 0));
    EXPECT_EQ(IPoint(1, 2) + IPoint(10, 20) - IPoint(3, 3), IPoint(8, 19));
}

TEST(Rect, NormaliseOrdersTheCornersAndOtherwiseKeepsThem) {
    // With the flag set the corners are swapped into order; without it (5, 7)-(1, 2) is kept as
    // given.
    EXPECT_EQ(IRect(5, 7, 1, 2, true), IRect(IPoint(1, 2), IPoint(5, 7)));
    const IRect inverted(5, 7, 1, 2, false);
    EXPECT_EQ(inverted.topLeft, IPoint(5, 7));
    // The inverted rectangle reports itself non-empty, yet it contains none of its corner points
    // and overlaps even a large rectangle around it.
    EXPECT_FALSE(inverted.IsEmpty());
    for (const IPoint p : {IPoint(1, 2), IPoint(3, 4), IPoint(5, 7)})
        EXPECT_FALSE(inverted.ContainsPoint(p));
    EXPECT_FALSE(inverted.Overlaps(IRect(-100, -100, 100, 100)));
}

TEST(Rect, IsHalfOpen) {
    // Left and top edges are inside and right and bottom edges are outside, so (9, 9) hits and
    // (10, 5) misses.
    const IRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.ContainsPoint({0, 0}));
    EXPECT_TRUE(r.ContainsPoint({9, 9}));
    EXPECT_FALSE(r.ContainsPoint({10, 5}));
    EXPECT_FALSE(r.ContainsPoint({5, 10}));
    EXPECT_FALSE(r.Overlaps(IRect(10, 0, 20, 10)));   // shares an edge only
    EXPECT_FALSE(r.Overlaps(IRect(10, 10, 20, 20)));  // shares a corner only
    EXPECT_TRUE(r.Overlaps(IRect(9, 9, 20, 20)));
}

TEST(Rect, UnionLetsAnEmptySideGiveWay) {
    struct Row {
        IRect a, b, expected;
    };
    // A zero-width or zero-height side is returned unchanged by neither union; when both sides are
    // empty, the second wins. The last row takes the smaller top-left and larger bottom-right:
    // (-2, 0)-(5, 9).
    const Row rows[] = {
        {IRect(3, 3, 3, 9), IRect(0, 0, 5, 5), IRect(0, 0, 5, 5)},
        {IRect(0, 0, 5, 5), IRect(7, 7, 7, 7), IRect(0, 0, 5, 5)},
        {IRect(1, 1, 1, 1), IRect(4, 2, 4, 8), IRect(4, 2, 4, 8)},  // both empty: the second
        {IRect(0, 0, 0, 0), IRect(95, 195, 105, 205), IRect(95, 195, 105, 205)},
        {IRect(5, 7, 1, 2), IRect(0, 0, 3, 3), IRect(0, 0, 3, 3)},  // no normalisation
        {IRect(0, 0, 5, 5), IRect(-2, 3, 4, 9), IRect(-2, 0, 5, 9)},
    };
    for (const Row& r : rows) EXPECT_EQ(r.a.Union(r.b), r.expected);
}

TEST(PointSequence, TranslateAndRoundHalfUp) {
    IPolyline line{{3, -3}, {5, 7}};
    IPolyline halved = line;
    // Each coordinate is scaled and rounded half up: 1.5 becomes 2, -1.5 becomes -1, 2.5 becomes 3
    // and 3.5 becomes 4.
    halved /= 2.0;
    EXPECT_EQ(halved, (IPolyline{{2, -1}, {3, 4}}));
    // Multiplying by 0.5 must give exactly the same points as dividing by 2.0.
    line *= 0.5;
    EXPECT_EQ(line, halved);

    IPolyline scaled{{3, -3}, {7, 0}};
    scaled *= 1.5;
    EXPECT_EQ(scaled, (IPolyline{{5, -4}, {11, 0}}));  // 4.5 -> 5, -4.5 -> -4, 10.5 -> 11

    IPolygon shape{{0, 0}, {10, 0}, {0, 10}};
    shape += IPoint(5, 5);
    EXPECT_EQ(shape, (IPolygon{{5, 5}, {15, 5}, {5, 15}}));
    // The binary minus builds a new polygon; the next line checks that shape was not shifted.
    EXPECT_EQ(shape - IPoint(5, 5), (IPolygon{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(shape, (IPolygon{{5, 5}, {15, 5}, {5, 15}}));  // the operand stays
}

TEST(PointSequence, DefaultHoldsRoomForAPortOutline) {
    // A default sequence reserves at least four points, enough for a port outline without
    // reallocating.
    EXPECT_GE(IPolygon().capacity(), 4u);
    EXPECT_GE(IPolyline().capacity(), 4u);
}

TEST(Matrix, TheFourOrientations) {
    struct Row {
        const Matrix* m;
        IPoint expected;
    };
    const Row rows[] = {{&IdentityMatrix, {3, 4}},
                        {&MirrorXMatrix, {-3, 4}},
                        {&MirrorYMatrix, {3, -4}},
                        {&Rotate180Matrix, {-3, -4}}};
    for (const Row& r : rows) {
        EXPECT_EQ(*r.m * IPoint(3, 4), r.expected);
        // Each orientation is its own inverse, so applying it twice restores (3, 4).
        EXPECT_EQ(*r.m * (*r.m * IPoint(3, 4)), IPoint(3, 4));  // its own inverse
        EXPECT_EQ(*r.m * IPolyline({{3, 4}}), IPolyline({r.expected}));
    }
}

TEST(ViewTransform, MapsModelToScreenAndBack) {
    const ViewTransform view(2.0, IPoint(10, 0), &IdentityMatrix);
    // The offset is subtracted and the result divided by the scale: (15, 5) becomes (5, 5), then
    // (2.5, 2.5), which rounds half up to (3, 3).
    EXPECT_EQ(view.ToScreenPolyline(IPolyline{{15, 5}}), IPolyline{IPoint(3, 3)});
    // Back to the model is times 2 plus the offset, (6, 6) + (10, 0) = (16, 6); the rounding on
    // the way out is not undone.
    EXPECT_EQ(view.ToModel(IPolyline{{3, 3}}), IPolyline{IPoint(16, 6)});
    EXPECT_EQ(view.ToScreen(IPoint(15, 5)), IPoint(3, 3));
    EXPECT_EQ(view.ToModel(IPoint(3, 3)), IPoint(16, 6));
    // (-15, -5) becomes (-25, -5), halved to (-12.5, -2.5), which rounds half up to (-12, -2).
    EXPECT_EQ(view.ToScreenPolygon(IPolygon{{15, 5}, {-15, -5}}), (IPolygon{{3, 3}, {-12, -2}}));
    EXPECT_TRUE(view.ToScreenPolyline(IPolyline()).empty());
}

TEST(ViewTransform, OrientationAppliesBeforeTheOffset) {
    const ViewTransform view(1.0, IPoint(-100, 0), &MirrorXMatrix);
    // (30, 7) is mirrored to (-30, 7) first, and then the offset (-100, 0) is subtracted, giving
    // (70, 7).
    EXPECT_EQ(view.ToScreen(IPoint(30, 7)), IPoint(70, 7));
    EXPECT_EQ(view.ToModel(IPoint(70, 7)), IPoint(30, 7));
}

TEST(ViewTransform, AtScaleOneEveryOrientationRoundTrips) {
    const IPolyline points{{0, 0}, {17, -4}, {-33, 250}};
    for (const Matrix* m : {&IdentityMatrix, &MirrorXMatrix, &MirrorYMatrix, &Rotate180Matrix}) {
        const ViewTransform view(1.0, IPoint(12, -7), m);
        // At scale 1 nothing is rounded, so every orientation maps back exactly.
        EXPECT_EQ(view.ToModel(view.ToScreenPolyline(points)), points);
    }
}

TEST(ViewTransform, RefusesAScaleThatIsNotPositive) {
    // Negative zero must be refused as well as 0 and -1.
    for (double scale : {0.0, -1.0, -0.0})
        EXPECT_THROW(ViewTransform(scale, &IdentityMatrix), std::invalid_argument) << scale;
    // The constructor that takes an offset applies the same check.
    EXPECT_THROW(ViewTransform(0.0, IPoint(1, 1), &IdentityMatrix), std::invalid_argument);
}

// Shown points stop at 2^30 from the origin, leaving drawing room to add pixel offsets.
TEST(ViewTransform, HugeCoordinatesSaturate) {
    const ViewTransform view(1e-300, &IdentityMatrix);
    // Dividing by 1e-300 gives about 1e300, which is clamped to 2^30 rather than to the int range.
    EXPECT_EQ(view.ToScreen(IPoint(1, -1)), IPoint(1 << 30, -(1 << 30)));
    EXPECT_EQ(view.ToScreenPolyline(IPolyline{IPoint(1, -1)}),
              (IPolyline{IPoint(1 << 30, -(1 << 30))}));
    const ViewTransform mirrored(1.0, IPoint(INT_MAX, 0), &MirrorXMatrix);
    // Mirroring INT_MIN saturates to INT_MAX, and subtracting the INT_MAX offset then gives 0
    // without overflowing.
    EXPECT_EQ(mirrored.ToScreen(IPoint(INT_MIN, 0)), IPoint(0, 0));  // INT_MAX - INT_MAX
}

}  // namespace
}  // namespace QN::Designer
