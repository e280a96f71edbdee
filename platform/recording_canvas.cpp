/*
 * Renders recorded canvas calls as one-line text and implements the recording canvas. Each drawing
 * override stores its operation, geometry and text through Record, which adds the canvas's current
 * pen, brush and font. MoveTo and LineTo arrive through the protected hooks OnMoveTo and DrawLine.
 * Script and CallsOf read the stored calls back in order.
 */
#include "platform/recording_canvas.h"

#include <ostream>

namespace QN {

namespace {

const char* OpName(CanvasOp op) {
    switch (op) {
        case CanvasOp::MoveTo: return "MoveTo";
        case CanvasOp::LineTo: return "LineTo";
        case CanvasOp::Polygon: return "Polygon";
        case CanvasOp::Polyline: return "Polyline";
        case CanvasOp::Rectangle: return "Rectangle";
        case CanvasOp::Ellipse: return "Ellipse";
        case CanvasOp::TextOut: return "TextOut";
        case CanvasOp::TextRect: return "TextRect";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "?";
}

std::string PointText(CanvasPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

std::string Describe(const CanvasCall& call) {
    std::string out = OpName(call.op);
    for (const CanvasPoint& p : call.points) {
        out += ' ';
        out += PointText(p);
    }
    // Other calls carry only the default clip, so it is printed for TextRect alone.
    if (call.op == CanvasOp::TextRect) {
        out += " [" + PointText({call.clip.left, call.clip.top}) + " " +
               PointText({call.clip.right, call.clip.bottom}) + "]";
    }
    // The text comes last and unquoted; an empty text leaves a trailing space.
    if (call.op == CanvasOp::TextOut || call.op == CanvasOp::TextRect) out += " " + call.text;
    return out;
}

void PrintTo(const CanvasCall& call, std::ostream* out) { *out << Describe(call); }

std::vector<std::string> RecordingCanvas::Script() const {
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const CanvasCall& call : calls) lines.push_back(Describe(call));
    return lines;
}

std::vector<CanvasCall> RecordingCanvas::CallsOf(CanvasOp op) const {
    std::vector<CanvasCall> found;
    for (const CanvasCall& call : calls) {
        if (call.op == op) found.push_back(call);
    }
    return found;
}

void RecordingCanvas::Polygon(const std::vector<CanvasPoint>& points) {
    Record(CanvasOp::Polygon, points);
}

void RecordingCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    Record(CanvasOp::Polyline, points);
}

void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Record(CanvasOp::Rectangle, {{x1, y1}, {x2, y2}});
}

void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Record(CanvasOp::Ellipse, {{x1, y1}, {x2, y2}});
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
    Record(CanvasOp::TextOut, {{x, y}}, text);
}

void RecordingCanvas::TextRect(const CanvasRect& r, int x, int y, const std::string& text) {
    Record(CanvasOp::TextRect, {{x, y}}, text, r);
}

int RecordingCanvas::TextWidth(const std::string& text) const {
    // Counts bytes, not characters: a 5-byte text is 35 pixels wide, whatever its bytes encode.
    return kCharWidth * static_cast<int>(text.size());
}

// The text is ignored, so an empty text also measures one 13-pixel line.
int RecordingCanvas::TextHeight(const std::string&) const { return kLineHeight; }

void RecordingCanvas::OnMoveTo(CanvasPoint to) { Record(CanvasOp::MoveTo, {to}); }

void RecordingCanvas::DrawLine(CanvasPoint from, CanvasPoint to) {
    Record(CanvasOp::LineTo, {from, to});
}

void RecordingCanvas::Record(CanvasOp op, std::vector<CanvasPoint> points, std::string text,
                             CanvasRect clip) {
    // Pen, brush and font are stored by value, so later changes to them leave recorded calls
    // unchanged.
    calls.push_back(CanvasCall{op, std::move(points), clip, std::move(text), pen, brush, font});
}

}  // namespace QN
