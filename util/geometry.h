#pragma once

// Integer geometry of the diagrams: points, half-open rectangles, polygons and polylines, and
// the products with a 2x2 orientation matrix. Everything here is a plain value.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <vector>

namespace QN::util {

// Rounds half up, floor(v + 0.5), so -1.5 gives -1 where std::round would give -2. Values beyond
// the range of int saturate: a huge coordinate read from a file must not overflow the conversion.
inline int RoundHalfUp(double v) {
    const double r = std::floor(v + 0.5);
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// A wide result brought back into T, the ends of T's range standing for everything beyond them.
// Coordinates come from files and may lie anywhere in the 32-bit range: a figure drawn around a
// point at the edge must end at the edge, not wrap round to the far side.
template <typename T>
constexpr T SaturateTo(std::int64_t v) {
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

// a + b and a - b for coordinates, saturating for integer types of up to 32 bits.
template <typename T>
constexpr T SaturatingAdd(T a, std::int64_t b) {
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return SaturateTo<T>(static_cast<std::int64_t>(a) + b);
    else return static_cast<T>(a + b);
}
template <typename T>
constexpr T SaturatingSubtract(T a, std::int64_t b) {
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return SaturateTo<T>(static_cast<std::int64_t>(a) - b);
    else return static_cast<T>(a - b);
}

// The middle of a and b with the quotient truncated towards zero, as (a + b) / 2 would give it
// if the sum could not overflow: the middle of 0x40000000 and 0x40000000 is 0x40000000.
template <typename T>
constexpr T Midpoint(T a, T b) {
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return static_cast<T>((static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b)) / 2);
    else return (a + b) / 2;
}

// Sums and differences of points saturate at the ends of the range (see SaturateTo).
template <typename T>
struct Point {
    T x = 0;
    T y = 0;

    constexpr Point() = default;
    constexpr Point(T px, T py) : x(px), y(py) {}

    constexpr Point& operator+=(const Point& d) {
        x = SaturatingAdd(x, d.x);
        y = SaturatingAdd(y, d.y);
        return *this;
    }
    constexpr Point& operator-=(const Point& d) {
        x = SaturatingSubtract(x, d.x);
        y = SaturatingSubtract(y, d.y);
        return *this;
    }
    friend constexpr Point operator+(Point a, const Point& b) { return a += b; }
    friend constexpr Point operator-(Point a, const Point& b) { return a -= b; }
    // The language's integer division: the quotient is truncated towards zero.
    friend constexpr Point operator/(const Point& a, int d) { return Point(a.x / d, a.y / d); }
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Half-open: covers left <= x < right and top <= y < bottom. The corners stay as given unless
// the rectangle is built with normalise, so a rectangle with a negative size contains nothing
// and still does not count as empty.
template <typename T>
struct Rect {
    Point<T> topLeft;
    Point<T> bottomRight;

    constexpr Rect() = default;
    constexpr Rect(T x1, T y1, T x2, T y2, bool normalise = false)
        : Rect(Point<T>(x1, y1), Point<T>(x2, y2), normalise) {}
    constexpr Rect(const Point<T>& p1, const Point<T>& p2, bool normalise = false)
        : topLeft(p1), bottomRight(p2) {
        if (normalise) {
            topLeft = Point<T>(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
            bottomRight = Point<T>(std::max(p1.x, p2.x), std::max(p1.y, p2.y));
        }
    }

    constexpr bool ContainsPoint(const Point<T>& p) const {
        return topLeft.x <= p.x && p.x < bottomRight.x && topLeft.y <= p.y && p.y < bottomRight.y;
    }
    // Rectangles that only touch along an edge or at a corner do not overlap.
    constexpr bool Overlaps(const Rect& r) const {
        return std::max(topLeft.x, r.topLeft.x) < std::min(bottomRight.x, r.bottomRight.x) &&
               std::max(topLeft.y, r.topLeft.y) < std::min(bottomRight.y, r.bottomRight.y);
    }
    // Exactly zero width or height; a negative size is not empty.
    constexpr bool IsEmpty() const {
        return bottomRight.x == topLeft.x || bottomRight.y == topLeft.y;
    }
    // An empty side gives way to the other, so an accumulation may start from the empty
    // rectangle at the origin without pulling the origin in. No normalisation.
    constexpr Rect Union(const Rect& r) const {
        if (IsEmpty()) return r;
        if (r.IsEmpty()) return *this;
        return Rect(std::min(topLeft.x, r.topLeft.x), std::min(topLeft.y, r.topLeft.y),
                    std::max(bottomRight.x, r.bottomRight.x),
                    std::max(bottomRight.y, r.bottomRight.y));
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The middle of two points, each coordinate by Midpoint.
template <typename T>
constexpr Point<T> Midpoint(const Point<T>& a, const Point<T>& b) {
    return Point<T>(Midpoint(a.x, b.x), Midpoint(a.y, b.y));
}

// A 2x2 integer orientation, row-major: (x, y) maps to (m00 x + m01 y, m10 x + m11 y).
struct Matrix {
    int m00 = 1;
    int m01 = 0;
    int m10 = 0;
    int m11 = 1;
};

// Computed wide and saturated, since mirroring the lowest int has no int result.
template <typename T>
constexpr Point<T> operator*(const Matrix& m, const Point<T>& p) {
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
        const std::int64_t x = p.x;
        const std::int64_t y = p.y;
        return Point<T>(SaturateTo<T>(m.m00 * x + m.m01 * y), SaturateTo<T>(m.m10 * x + m.m11 * y));
    } else {
        return Point<T>(m.m00 * p.x + m.m01 * p.y, m.m10 * p.x + m.m11 * p.y);
    }
}

// The shared body of Polygon and Polyline: a vector of points with the translations, the
// rounding division and the matrix product. Derived is the concrete sequence type, so each
// operation returns the caller's own type.
template <typename T, typename Derived>
class PointSequence : public std::vector<Point<T>> {
public:
    using Base = std::vector<Point<T>>;

    // Room for four points covers every port outline without a second allocation.
    PointSequence() { this->reserve(4); }
    PointSequence(std::initializer_list<Point<T>> points) : Base(points) {}

    Derived& operator+=(const Point<T>& d) {
        for (auto& p : *this) p += d;
        return Self();
    }
    Derived& operator-=(const Point<T>& d) {
        for (auto& p : *this) p -= d;
        return Self();
    }
    friend Derived operator-(Derived s, const Point<T>& d) { return s -= d; }

    Derived& operator/=(double s) {
        for (auto& p : *this) p = Point<T>(RoundHalfUp(p.x / s), RoundHalfUp(p.y / s));
        return Self();
    }

    friend Derived operator*(const Matrix& m, Derived s) {
        for (auto& p : s) p = m * p;
        return s;
    }

protected:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// A closed outline: drawn with its last point joined to its first.
template <typename T>
class Polygon : public PointSequence<T, Polygon<T>> {
public:
    using PointSequence<T, Polygon<T>>::PointSequence;
};

// An open chain of segments from each point to the next.
template <typename T>
class Polyline : public PointSequence<T, Polyline<T>> {
public:
    using PointSequence<T, Polyline<T>>::PointSequence;

    Polyline& operator*=(double s) {
        for (auto& p : *this) p = Point<T>(RoundHalfUp(p.x * s), RoundHalfUp(p.y * s));
        return *this;
    }
};

}  // namespace QN::util
