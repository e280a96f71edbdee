#include "designer/model/canvas.h"

#include <algorithm>
#include <stdexcept>

namespace QN::Designer {

namespace {

// Every division below would be by zero or flip the picture; refuse such a view outright.
double CheckedScale(double scale) {
    if (!(scale > 0.0)) throw std::invalid_argument("ViewTransform: scale must be positive");
    return scale;
}

// Canvas coordinates stay within this distance of the origin. Far beyond any screen or page,
// and far enough inside the range of int that the pixel offsets which drawing adds to a mapped
// position (labels, boxes, pins) cannot overflow, wherever the model put the element.
constexpr int kCanvasLimit = 1 << 30;

IPoint OnCanvas(const IPoint& p) {
    return IPoint(std::clamp(p.x, -kCanvasLimit, kCanvasLimit),
                  std::clamp(p.y, -kCanvasLimit, kCanvasLimit));
}

// The three steps of model to screen, in the order that fixes where rounding happens.
template <typename Sequence>
Sequence ModelToScreen(const ViewTransform& view, Sequence p) {
    p = *view.matrix * std::move(p);
    p -= view.offset;
    p /= view.scale;
    for (IPoint& q : p) q = OnCanvas(q);
    return p;
}

}  // namespace

ViewTransform::ViewTransform(double s, const Matrix* m) : ViewTransform(s, IPoint(), m) {}

ViewTransform::ViewTransform(double s, const IPoint& o, const Matrix* m)
    : scale(CheckedScale(s)), offset(o), matrix(m) {}

IPolygon ViewTransform::ToScreenPolygon(IPolygon p) const {
    return ModelToScreen(*this, std::move(p));
}

IPolyline ViewTransform::ToScreenPolyline(IPolyline p) const {
    return ModelToScreen(*this, std::move(p));
}

IPolyline ViewTransform::ToModel(IPolyline q) const {
    q *= scale;
    q += offset;
    return *matrix * std::move(q);
}

IPoint ViewTransform::ToScreen(const IPoint& p) const {
    const IPoint q = *matrix * p - offset;
    return OnCanvas(IPoint(util::RoundHalfUp(q.x / scale), util::RoundHalfUp(q.y / scale)));
}

IPoint ViewTransform::ToModel(const IPoint& q) const {
    const IPoint p(util::RoundHalfUp(q.x * scale), util::RoundHalfUp(q.y * scale));
    return *matrix * (p + offset);
}

}  // namespace QN::Designer
