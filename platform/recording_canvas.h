#pragma once

#include "platform/canvas.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace QN {

enum class CanvasOp { MoveTo, LineTo, Polygon, Polyline, Rectangle, Ellipse, TextOut, TextRect };

// One drawing call with the pen, brush and font it was made with.
// points: MoveTo (to); LineTo (from, to); Polygon and Polyline their points; Rectangle and
// Ellipse the two corners as given; TextOut and TextRect the text's anchor. clip: TextRect only.
struct CanvasCall {
    CanvasOp op = CanvasOp::MoveTo;
    std::vector<CanvasPoint> points;
    CanvasRect clip;
    std::string text;
    Pen pen;
    Brush brush;
    Font font;
};

// "Rectangle 416,300 513,397", "TextRect 420,300 [416,300 512,316] M", "Polygon 95,95 105,100":
// the operation and its geometry, without the drawing state, so tests can compare whole scripts.
std::string Describe(const CanvasCall& call);
void PrintTo(const CanvasCall& call, std::ostream* out);

// A canvas that draws nothing and remembers every call, for tests. Its text metric is fixed, so
// that sizes derived from text do not depend on fonts: every byte is 7 pixels wide and every
// text, the empty one included, 13 pixels high.
class RecordingCanvas : public Canvas {
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 13;

    std::vector<CanvasCall> calls;

    // Describe() of every call, in order.
    std::vector<std::string> Script() const;
    // The calls of one operation, in order.
    std::vector<CanvasCall> CallsOf(CanvasOp op) const;

    void Polygon(const std::vector<CanvasPoint>& points) override;
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    void TextRect(const CanvasRect& r, int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;

protected:
    void OnMoveTo(CanvasPoint to) override;
    void DrawLine(CanvasPoint from, CanvasPoint to) override;

private:
    void Record(CanvasOp op, std::vector<CanvasPoint> points, std::string text = {},
                CanvasRect clip = {});
};

}  // namespace QN
