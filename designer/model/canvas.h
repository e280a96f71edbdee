#pragma once

// How a canvas shows the model: the diagram's geometry typedefs, the four orientation matrices
// and the view transform between model coordinates and canvas pixels.

#include "util/geometry.h"

namespace QN::Designer {

using IPoint = QN::util::Point<int>;
using IRect = QN::util::Rect<int>;
using IPolygon = QN::util::Polygon<int>;
using IPolyline = QN::util::Polyline<int>;
using Matrix = QN::util::Matrix;

// Each is its own inverse. Views keep a pointer to one of these, so their addresses matter:
// inline variables give one object for the whole program.
inline constexpr Matrix IdentityMatrix{1, 0, 0, 1};
inline constexpr Matrix MirrorXMatrix{-1, 0, 0, 1};
inline constexpr Matrix MirrorYMatrix{1, 0, 0, -1};
inline constexpr Matrix Rotate180Matrix{-1, 0, 0, -1};

// A model point p is shown at floor((M p - offset) / scale + 0.5), coordinate by coordinate,
// held within 2^30 of the origin (points further out are drawn at that distance), so that
// drawing may add pixel offsets to a shown point without overflow.
// scale is model units per canvas pixel and must be positive: the constructors throw
// std::invalid_argument otherwise. matrix is not owned and must point to one of the four
// constants above.
struct ViewTransform {
    double scale;
    IPoint offset;
    const Matrix* matrix;

    ViewTransform(double scale, const Matrix* matrix);
    ViewTransform(double scale, const IPoint& offset, const Matrix* matrix);

    IPolygon ToScreenPolygon(IPolygon p) const;
    IPolyline ToScreenPolyline(IPolyline p) const;
    // Screen to model; with scale 1 the exact inverse of the two above.
    IPolyline ToModel(IPolyline q) const;

    // The same mappings for one point, which is how drawing places everything that does not
    // scale with the view.
    IPoint ToScreen(const IPoint& p) const;
    IPoint ToModel(const IPoint& q) const;
};

}  // namespace QN::Designer
