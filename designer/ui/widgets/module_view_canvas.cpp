/*
 * Two canvases stand in for a real one while a diagram is drawn. ClippingCanvas tests the box of
 * each figure or text against a clip rectangle and forwards only those that can meet it.
 * ExtentCanvas draws nothing and grows one box around every call. ClippingCanvas keeps its own
 * pen, brush and font and copies them onto the target just before each forwarded call. Both
 * measure texts with the canvas they wrap, so clip tests and extents use that canvas's font
 * metrics.
 */
#include "designer/ui/widgets/module_view_canvas.h"

#include <algorithm>
#include <limits>

ClippingCanvas::ClippingCanvas(QN::Canvas& target, const QN::CanvasRect& clip, bool textBars)
    : target_(target), clip_(clip), textBars_(textBars) {
    // Starts from the target's drawing state, so a drawing that reads pen or font before setting
    // them sees the target's values.
    pen = target.pen;
    brush = target.brush;
    font = target.font;
}

QN::Canvas& ClippingCanvas::Target() {
    target_.pen = pen;
    target_.brush = brush;
    target_.font = font;
    return target_;
}

bool ClippingCanvas::Touches(int left, int top, int right, int bottom) const {
    // The grow is the pen's width plus one, and at least 2: a 3-pixel pen grows the box by 4, so a
    // thick outline around the box is kept. The clip is half-open, hence < on right and bottom:
    // with clip {0, 0, 100, 100} and pen 1, a figure at left 101 passes (99 < 100) and one at left
    // 102 does not.
    const int grow = std::max(pen.width, 1) + 1;
    return left - grow < clip_.right && right + grow >= clip_.left && top - grow < clip_.bottom &&
           bottom + grow >= clip_.top;
}

bool ClippingCanvas::TouchesPoints(const std::vector<QN::CanvasPoint>& points) const {
    // An empty list draws nothing, and minmax_element would give end iterators that must not be
    // dereferenced.
    if (points.empty()) return false;
    // x and y are taken separately because the leftmost point need not be the topmost.
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
    return Touches(minX->x, minY->y, maxX->x, maxY->y);
}

void ClippingCanvas::Polygon(const std::vector<QN::CanvasPoint>& points) {
    if (TouchesPoints(points)) Target().Polygon(points);
}

void ClippingCanvas::Polyline(const std::vector<QN::CanvasPoint>& points) {
    if (TouchesPoints(points)) Target().Polyline(points);
}

void ClippingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    // Corners may come in any order; only the test uses the normalised box, and the target gets
    // the call unchanged.
    if (Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        Target().Rectangle(x1, y1, x2, y2);
}

void ClippingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        Target().Ellipse(x1, y1, x2, y2);
}

// Letters are about half as wide as the line is high; close enough for a line that stands for
// them.
void ClippingCanvas::TextBar(int x, int y, const std::string& text, int right) {
    // A value of -1 means not yet measured; after the first bar the height is reused, so the
    // target measures text once per canvas.
    if (lineHeight_ < 0) lineHeight_ = target_.TextHeight(text);
    // Each byte of the text counts as half a line height: 10 bytes at height 14 give 70 pixels, so
    // the bar ends at x + 70 unless right is smaller.
    const int end = std::min(x + static_cast<int>(text.size()) * lineHeight_ / 2, right);
    const int middle = y + lineHeight_ / 2;
    // The bar runs through the middle of the line; nothing is drawn for empty text, for a right at
    // or left of x, or for a bar that misses the clip.
    if (end <= x || !Touches(x, middle, end, middle)) return;
    QN::Canvas& t = Target();
    const QN::Pen kept = t.pen;
    // A one-pixel solid pen in the font's colour draws the bar; the pen is then restored so the
    // following figures keep theirs.
    t.pen = QN::Pen{QN::PenMode::Copy, QN::PenStyle::Solid, font.color, 1};
    t.MoveTo(x, middle);
    t.LineTo(end, middle);
    t.pen = kept;
}

// A text reaches at most its measured width right of x and one line height below y.
void ClippingCanvas::TextOut(int x, int y, const std::string& text) {
    // TextOut gives no rectangle, so the bar has no right limit.
    if (textBars_) return TextBar(x, y, text, std::numeric_limits<int>::max());
    // The two tests that need no measuring come first, and the width is measured last.
    if (y > clip_.bottom || x > clip_.right) return;
    if (y + TextHeight(text) < clip_.top) return;
    if (x + TextWidth(text) < clip_.left) return;
    Target().TextOut(x, y, text);
}

void ClippingCanvas::TextRect(const QN::CanvasRect& r, int x, int y, const std::string& text) {
    // Only r is tested, since the text is drawn within it; with bars, r.right limits the bar.
    if (!Touches(r.left, r.top, r.right, r.bottom)) return;
    if (textBars_) return TextBar(x, y, text, r.right);
    Target().TextRect(r, x, y, text);
}

int ClippingCanvas::TextWidth(const std::string& text) const { return target_.TextWidth(text); }
int ClippingCanvas::TextHeight(const std::string& text) const { return target_.TextHeight(text); }

void ClippingCanvas::DrawLine(QN::CanvasPoint from, QN::CanvasPoint to) {
    // The box holds the whole line, so a line that meets the clip is never dropped; a diagonal
    // whose box meets the clip is kept even if the line itself misses it.
    if (!Touches(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                 std::max(from.y, to.y)))
        return;
    QN::Canvas& t = Target();
    t.MoveTo(from.x, from.y);
    t.LineTo(to.x, to.y);
}

ExtentCanvas::ExtentCanvas(const QN::Canvas& metric) : metric_(metric) {}

// The first call sets the extent and later calls take the union: {0, 0, 10, 10} followed by
// Take(20, 5, 30, 8, 2) gives {0, 0, 32, 10}.
void ExtentCanvas::Take(int ax, int ay, int bx, int by, int grow) {
    const QN::CanvasRect box{std::min(ax, bx) - grow, std::min(ay, by) - grow,
                             std::max(ax, bx) + grow, std::max(ay, by) + grow};
    if (empty_) {
        extent_ = box;
        empty_ = false;
        return;
    }
    extent_ = {std::min(extent_.left, box.left), std::min(extent_.top, box.top),
               std::max(extent_.right, box.right), std::max(extent_.bottom, box.bottom)};
}

void ExtentCanvas::TakePoints(const std::vector<QN::CanvasPoint>& points) {
    // Each point is grown by half the pen's width plus one: pen 4 grows it by 3, and pen 0 or 1 by
    // 1.
    for (const QN::CanvasPoint& p : points) Take(p.x, p.y, p.x, p.y, pen.width / 2 + 1);
}

void ExtentCanvas::Polygon(const std::vector<QN::CanvasPoint>& points) { TakePoints(points); }
void ExtentCanvas::Polyline(const std::vector<QN::CanvasPoint>& points) { TakePoints(points); }

void ExtentCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Take(x1, y1, x2, y2, pen.width / 2 + 1);
}

void ExtentCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Take(x1, y1, x2, y2, pen.width / 2 + 1);
}

void ExtentCanvas::TextOut(int x, int y, const std::string& text) {
    // Texts are taken without a pen grow, from (x, y) over their measured width and height.
    Take(x, y, x + TextWidth(text), y + TextHeight(text), 0);
}

// The text is cut to r.
void ExtentCanvas::TextRect(const QN::CanvasRect& r, int x, int y, const std::string& text) {
    Take(std::max(x, r.left), std::max(y, r.top), std::min(x + TextWidth(text), r.right),
         std::min(y + TextHeight(text), r.bottom), 0);
}

int ExtentCanvas::TextWidth(const std::string& text) const { return metric_.TextWidth(text); }
int ExtentCanvas::TextHeight(const std::string& text) const { return metric_.TextHeight(text); }

void ExtentCanvas::DrawLine(QN::CanvasPoint from, QN::CanvasPoint to) {
    Take(from.x, from.y, to.x, to.y, pen.width / 2 + 1);
}
