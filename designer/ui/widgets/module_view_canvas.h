#pragma once

#include "platform/canvas.h"

// A canvas that passes to another only the drawing that can touch a rectangle: figures and texts
// wholly outside it are left out before the painter lays them out. Diagrams are drawn whole, so
// on a large page most of their elements fall outside the part of the view being painted, and
// laying out their texts would cost most of the time.
class ClippingCanvas : public QN::Canvas {
public:
    // target outlives this canvas; clip is in target's coordinates, half-open. With textBars,
    // every text is drawn as a line where its letters would stand, about as long as the text,
    // without laying it out: for a view zoomed out so far that the letters cannot be read.
    ClippingCanvas(QN::Canvas& target, const QN::CanvasRect& clip, bool textBars = false);

    void Polygon(const std::vector<QN::CanvasPoint>& points) override;
    void Polyline(const std::vector<QN::CanvasPoint>& points) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    void TextRect(const QN::CanvasRect& r, int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;

protected:
    void DrawLine(QN::CanvasPoint from, QN::CanvasPoint to) override;

private:
    // Whether the box (inclusive corners, grown by the pen) meets the clip.
    bool Touches(int left, int top, int right, int bottom) const;
    bool TouchesPoints(const std::vector<QN::CanvasPoint>& points) const;
    // Hands the current pen, brush and font to the target before a call.
    QN::Canvas& Target();
    // A text's line from x, at most up to right.
    void TextBar(int x, int y, const std::string& text, int right);

    QN::Canvas& target_;
    QN::CanvasRect clip_;
    bool textBars_;
    int lineHeight_ = -1;  // the font's, measured once: the canvas has one font
};

// A canvas that draws nothing and takes in the box every call would cover, its texts measured
// by metric: the extent of a drawing as it comes out, names and labels included.
class ExtentCanvas : public QN::Canvas {
public:
    // metric outlives this canvas.
    explicit ExtentCanvas(const QN::Canvas& metric);

    // The union of what was drawn, inclusive corners; empty when nothing was.
    bool IsEmpty() const { return empty_; }
    QN::CanvasRect Extent() const { return extent_; }

    void Polygon(const std::vector<QN::CanvasPoint>& points) override;
    void Polyline(const std::vector<QN::CanvasPoint>& points) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    void TextRect(const QN::CanvasRect& r, int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;

protected:
    void DrawLine(QN::CanvasPoint from, QN::CanvasPoint to) override;

private:
    // Takes in the box of corners a and b, grown by the pen for figures.
    void Take(int ax, int ay, int bx, int by, int grow);
    void TakePoints(const std::vector<QN::CanvasPoint>& points);

    const QN::Canvas& metric_;
    QN::CanvasRect extent_;
    bool empty_ = true;
};
