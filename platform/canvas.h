#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QN {

// A colour as red, green and blue bytes.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The class library's named colours that the diagrams and the editor use.
inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clMaroon{128, 0, 0};
inline constexpr Color clGreen{0, 128, 0};
inline constexpr Color clNavy{0, 0, 128};
inline constexpr Color clGray{128, 128, 128};
inline constexpr Color clRed{255, 0, 0};
inline constexpr Color clYellow{255, 255, 0};
inline constexpr Color clBlue{0, 0, 255};
inline constexpr Color clWhite{255, 255, 255};

// Copy paints the pen colour; NotXor inverts the destination's xor with the pen colour, so the
// same figure drawn twice restores what was there.
enum class PenMode { Copy, NotXor };
enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

struct Pen {
    PenMode mode = PenMode::Copy;
    PenStyle style = PenStyle::Solid;
    Color color = clBlack;
    int width = 1;

    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    Color color = clWhite;
    BrushStyle style = BrushStyle::Solid;

    friend bool operator==(const Brush&, const Brush&) = default;
};

// Face and size belong to whoever owns the canvas; drawing code changes only the colour.
struct Font {
    Color color = clBlack;

    friend bool operator==(const Font&, const Font&) = default;
};

struct CanvasPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Half-open like every rectangle of the model: right and bottom are outside.
struct CanvasRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// A drawing surface in pixels with the state model of the class library's canvas: pen, brush and
// font are plain settings that stay as last set and that every call reads as it draws. Diagram
// drawing goes only through this interface: the designer's window supplies a painter-backed
// canvas, tests a recording one.
//
// Contracts every implementation keeps:
// - Rectangle and Ellipse cover x1 <= x < x2 and y1 <= y < y2: right and bottom edges excluded.
//   Their outline is drawn with the pen and the inside filled with the brush unless it is Clear.
// - Polygon closes the outline and fills it like Rectangle; Polyline draws open segments only.
// - LineTo draws from the pen position to (x, y), leaving out the end pixel, and moves the pen
//   position there; MoveTo only moves it. No other call moves it.
// - TextOut puts the text's top-left corner at (x, y) in the font colour; when the brush is Solid
//   the text's box is first filled with the brush colour. TextRect does the same clipped to r.
// - TextWidth and TextHeight measure in the current font; TextHeight("") is the line height.
class Canvas {
public:
    virtual ~Canvas() = default;

    Pen pen;
    Brush brush;
    Font font;

    CanvasPoint PenPos() const { return penPos_; }

    void MoveTo(int x, int y) {
        penPos_ = {x, y};
        OnMoveTo(penPos_);
    }
    void LineTo(int x, int y) {
        const CanvasPoint from = penPos_;
        penPos_ = {x, y};
        DrawLine(from, penPos_);
    }

    virtual void Polygon(const std::vector<CanvasPoint>& points) = 0;
    virtual void Polyline(const std::vector<CanvasPoint>& points) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual void TextRect(const CanvasRect& r, int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight(const std::string& text) const = 0;

protected:
    // A painter needs nothing on a move; a recorder notes it.
    virtual void OnMoveTo(CanvasPoint) {}
    virtual void DrawLine(CanvasPoint from, CanvasPoint to) = 0;

private:
    CanvasPoint penPos_;
};

}  // namespace QN
