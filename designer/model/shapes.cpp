/*
 * Holds the geometry of a module's shapes. Ports, wires, instances, handlers, functions and texts
 * each test a point hit and a rectangle overlap, move by a delta and clone themselves through
 * Shape. Wires are axis-aligned polylines that hit only points on a horizontal or vertical
 * segment. A wire's constructor caches a bounding rect one unit wider than its points and a label
 * position, and Move shifts both along. Handlers, functions and texts test against their stored
 * hitRect, while handlers also keep the trigger names that net renames rewrite.
 */
#include "designer/model/shapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace QN::Designer {

namespace {

// Inclusive, with the ends in either order: Between(3, 5, 1) and Between(5, 1, 5) are both true.
bool Between(int v, int a, int b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

}  // namespace

// Ports -----------------------------------------------------------------------------------------

PortBase::PortBase(const std::string& n, const std::string& type, const IPoint& pos)
    : name(n), dataType(type), position(pos) {}

// Point arithmetic saturates, so a port at the edge of the coordinate range ends there.
IRect PortBase::GetRect() const { return IRect(position - IPoint(5, 5), position + IPoint(5, 5)); }

bool PortBase::IntersectsRect(const IRect& r) const { return GetRect().Overlaps(r); }

bool PortBase::HitTest(const IPoint& p) const { return GetRect().ContainsPoint(p); }

// Returns the moved position itself, not a copy.
IPoint& PortBase::Move(const IPoint& delta) { return position += delta; }

// Each concrete type clones itself, so copying through a Shape pointer keeps the dynamic type.
std::unique_ptr<Shape> PortBase::Clone() const { return std::make_unique<PortBase>(*this); }
std::unique_ptr<Shape> InPort::Clone() const { return std::make_unique<InPort>(*this); }
std::unique_ptr<Shape> OutPort::Clone() const { return std::make_unique<OutPort>(*this); }
std::unique_ptr<Shape> GPort::Clone() const { return std::make_unique<GPort>(*this); }

// Wire ------------------------------------------------------------------------------------------

Wire::Wire(const std::string& n, const IPolyline& pts) : name(n), points(pts) {
    // With fewer than two points, rect and labelPosition keep their defaults.
    if (points.size() < 2) return;
    IPoint lo = points.front();
    IPoint hi = points.front();
    for (const IPoint& p : points) {
        lo = IPoint(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = IPoint(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    // One unit beyond the extreme points on each side: points (0,0) and (10,0) give (-1,-1) to
    // (11,1). IntersectsRect takes this margin off again.
    rect = IRect(lo - IPoint(1, 1), hi + IPoint(1, 1));

    // The label sits in the middle of the widest horizontal segment, or of the whole wire when
    // it has none.
    const int segment = GetLabelSegment();
    // Segment i joins points i-1 and i; a result of 0 means no segment has any horizontal width.
    labelPosition = segment != 0 ? util::Midpoint(points[segment], points[segment - 1])
                                 : util::Midpoint(points.front(), points.back());
}

// Strictly greater keeps the earliest of equal widths, and vertical segments, of width 0, never
// win. Points (0,0), (0,5), (8,5), (8,9) give segment 2. The difference is taken in long long so
// that it cannot overflow int.
int Wire::GetLabelSegment() const {
    int best = 0;
    long long widest = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const long long extent = std::llabs(static_cast<long long>(points[i].x) - points[i - 1].x);
        if (extent > widest) {
            widest = extent;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A linear scan keeps each junction point at most once.
void Wire::AddJunction(const IPoint& p) {
    for (const IPoint& j : junctions)
        if (j == p) return;
    junctions.push_back(p);
}

// Takes the net's name and values only; points, junctions, rect and label stay this wire's own.
void Wire::CopyNetProperties(const Wire& other) {
    name = other.name;
    type = other.type;
    dataType = other.dataType;
    initialValue = other.initialValue;
    eventType = other.eventType;
    signalCondition = other.signalCondition;
}

// Segment ends count as on the wire. A diagonal segment never matches, and a wire with fewer than
// two points hits nothing.
bool Wire::HitTest(const IPoint& p) const {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const IPoint& a = points[i - 1];
        const IPoint& b = points[i];
        if (a.x == b.x && b.x == p.x && Between(p.y, a.y, b.y)) return true;
        if (a.y == b.y && b.y == p.y && Between(p.x, a.x, b.x)) return true;
    }
    return false;
}

// A rect that does not overlap is rejected at once; a wire whose point extents lie wholly inside r
// is taken.
bool Wire::IntersectsRect(const IRect& r) const {
    if (!rect.Overlaps(r)) return false;
    // Wholly inside: judged by the points themselves, not by rect's outer corners, so a wire
    // that reaches the band's last row or column is still taken.
    const IPoint first = rect.topLeft + IPoint(1, 1);
    const IPoint last = rect.bottomRight - IPoint(1, 1);
    if (r.ContainsPoint(first) && r.ContainsPoint(last)) return true;

    for (std::size_t i = 1; i < points.size(); ++i) {
        const IPoint& a = points[i - 1];
        const IPoint& b = points[i];
        // A horizontal segment counts when its row lies in r's band, with the top row excluded and
        // the bottom included, and it spans r's left or right edge. Any other segment is taken as
        // vertical at b.x and tested the same way against r's top and bottom.
        if (a.y == b.y) {
            const int y = b.y;
            if (r.topLeft.y < y && y <= r.bottomRight.y &&
                (Between(r.topLeft.x, a.x, b.x) || Between(r.bottomRight.x, a.x, b.x)))
                return true;
        } else {
            const int x = b.x;
            if (r.topLeft.x <= x && x <= r.bottomRight.x &&
                (Between(r.topLeft.y, a.y, b.y) || Between(r.bottomRight.y, a.y, b.y)))
                return true;
        }
    }
    return false;
}

// Every cached value moves with the points, so rect, label and junctions stay consistent without
// being recomputed; the result is rect's new top-left.
IPoint& Wire::Move(const IPoint& delta) {
    points += delta;
    junctions += delta;
    labelPosition += delta;
    rect.topLeft += delta;
    rect.bottomRight += delta;
    return rect.topLeft;
}

std::unique_ptr<Shape> Wire::Clone() const { return std::make_unique<Wire>(*this); }

// Instance (the module lookups are in instance.cpp) ----------------------------------------------

Instance::Instance(const std::string& module, const std::string& n, const std::string& args,
                   const IPoint& pos)
    : moduleName(module), name(n), templateArgs(args), position(pos) {}

bool Instance::IntersectsRect(const IRect& r) const { return GetRect().Overlaps(r); }

bool Instance::HitTest(const IPoint& p) const { return GetRect().ContainsPoint(p); }

IPoint& Instance::Move(const IPoint& delta) { return position += delta; }

std::unique_ptr<Shape> Instance::Clone() const { return std::make_unique<Instance>(*this); }

// Handlers, functions and texts ----------------------------------------------------------------

EHandler::EHandler(const std::string& n, const IPoint& pos, const std::set<std::string>& trig,
                   ActionType action)
    : name(n), position(pos), triggers(trig), actionType(action) {}

// Nothing is inserted when the old name is not a trigger, and a new name already present stays
// once, since triggers is a set.
void EHandler::RenameTrigger(const std::string& oldName, const std::string& newName) {
    // Copies first: either name may be one of the set's own elements.
    const std::string from = oldName;
    const std::string to = newName;
    if (triggers.erase(from) > 0) triggers.insert(to);
}

void EHandler::RemoveTrigger(const std::string& n) {
    const std::string key = n;
    triggers.erase(key);
}

bool EHandler::IntersectsRect(const IRect& r) const { return hitRect.Overlaps(r); }
bool EHandler::HitTest(const IPoint& p) const { return hitRect.ContainsPoint(p); }
IPoint& EHandler::Move(const IPoint& delta) { return position += delta; }
std::unique_ptr<Shape> EHandler::Clone() const { return std::make_unique<EHandler>(*this); }

Function::Function(const std::string& n, const IPoint& pos, bool type)
    : name(n), position(pos), functionType(type) {}

bool Function::IntersectsRect(const IRect& r) const { return hitRect.Overlaps(r); }
bool Function::HitTest(const IPoint& p) const { return hitRect.ContainsPoint(p); }
IPoint& Function::Move(const IPoint& delta) { return position += delta; }
std::unique_ptr<Shape> Function::Clone() const { return std::make_unique<Function>(*this); }

// A text starts with a single line.
Text::Text(const std::string& firstLine, const IPoint& pos, TextType type)
    : lines{firstLine}, position(pos), textType(type) {}

bool Text::IntersectsRect(const IRect& r) const { return hitRect.Overlaps(r); }
bool Text::HitTest(const IPoint& p) const { return hitRect.ContainsPoint(p); }
IPoint& Text::Move(const IPoint& delta) { return position += delta; }
std::unique_ptr<Shape> Text::Clone() const { return std::make_unique<Text>(*this); }

}  // namespace QN::Designer
