#pragma once

// Readable failure messages for the geometry values.

#include <ostream>

#include "util/geometry.h"

namespace QN::util {

template <typename T>
void PrintTo(const Point<T>& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

template <typename T>
void PrintTo(const Rect<T>& r, std::ostream* os) {
    *os << "(" << r.topLeft.x << ", " << r.topLeft.y << ")-(" << r.bottomRight.x << ", "
        << r.bottomRight.y << ")";
}

}  // namespace QN::util
