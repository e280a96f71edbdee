// Drawing of the diagram elements. Only port outlines and wire points scale with the view; every
// other figure is placed in canvas pixels around the element's mapped position s, so labels,
// symbols and boxes keep their size whatever the zoom. The Outline mode draws with a not-xor pen
// and no text, so that drawing a figure twice restores the picture.
//
// Handlers, functions and texts measure their name or lines while drawing and cache the covered
// rectangle for their hit tests and the module's bounds. The cache is kept in model coordinates,
// mapped back through the view: under the editor's view the two are the same, and a drawing
// through another view (printing) then leaves hit tests and bounds intact.

#include <algorithm>
#include <string>
#include <vector>

#include "designer/model/instance_symbol.h"
#include "designer/model/module_class.h"
#include "designer/model/shapes.h"
#include "platform/canvas.h"

namespace QN::Designer {

namespace {

constexpr Color kHandlerGreen{37, 124, 57};
constexpr Color kEventCyan{32, 178, 170};
constexpr Color kCustomBrown{139, 69, 19};
constexpr Color kQSignalGreen{102, 153, 102};
constexpr Color kPrivatePurple{158, 15, 179};
constexpr Color kProtectedPurple{120, 15, 176};

CanvasPoint ToCanvas(const IPoint& p) { return CanvasPoint{p.x, p.y}; }

template <typename Sequence>
std::vector<CanvasPoint> ToCanvas(const Sequence& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const IPoint& p : points) out.push_back(ToCanvas(p));
    return out;
}

void DrawRectangle(Canvas* canvas, const IRect& r) {
    canvas->Rectangle(r.topLeft.x, r.topLeft.y, r.bottomRight.x, r.bottomRight.y);
}

void DrawEllipse(Canvas* canvas, const IRect& r) {
    canvas->Ellipse(r.topLeft.x, r.topLeft.y, r.bottomRight.x, r.bottomRight.y);
}

void DrawClippedText(Canvas* canvas, const IRect& r, int x, int y, const std::string& text) {
    canvas->TextRect(CanvasRect{r.topLeft.x, r.topLeft.y, r.bottomRight.x, r.bottomRight.y}, x, y,
                     text);
}

IRect ToModelRect(const ViewTransform& view, const IRect& r) {
    return IRect(view.ToModel(r.topLeft), view.ToModel(r.bottomRight), true);
}

Color ModeColor(DrawMode mode, Color normal) { return mode == DrawMode::Selected ? clRed : normal; }

// The box that holds a handler's or a function's name, in canvas pixels.
IRect NameBox(Canvas* canvas, const ViewTransform& view, const IPoint& position,
              const std::string& name) {
    const IPoint s = view.ToScreen(position);
    const int w = canvas->TextWidth(name);
    const int h = canvas->TextHeight(name);
    return IRect(s.x, s.y, s.x + w + 4, s.y + h + 4);
}

// A handler's box with the marker below it.
IRect HandlerCanvasRect(Canvas* canvas, const ViewTransform& view, const EHandler& handler) {
    const IRect box = NameBox(canvas, view, handler.position, handler.name);
    return IRect(box.topLeft.x, box.topLeft.y, box.bottomRight.x, box.bottomRight.y + 8, true);
}

// A function's box with the outer ring of a thread around it.
IRect FunctionCanvasRect(Canvas* canvas, const ViewTransform& view, const Function& function) {
    const IRect box = NameBox(canvas, view, function.position, function.name);
    return IRect(box.topLeft.x - 2, box.topLeft.y - 2, box.bottomRight.x + 2, box.bottomRight.y + 2,
                 true);
}

// Every line at the height of "A", grown by 2 for the frame.
IRect TextCanvasRect(Canvas* canvas, const ViewTransform& view, const Text& text) {
    const IPoint s = view.ToScreen(text.position);
    int w = 0;
    for (const std::string& line : text.lines) w = std::max(w, canvas->TextWidth(line));
    const int h = canvas->TextHeight("A");
    const int n = static_cast<int>(text.lines.size());
    const IRect r(s.x, s.y, s.x + w, s.y + n * h, true);
    return IRect(r.topLeft.x - 2, r.topLeft.y - 2, r.bottomRight.x + 2, r.bottomRight.y + 2);
}

struct WirePen {
    int width;
    Color color;
};

WirePen PenForWireType(WireType type) {
    switch (type) {
        case WireType::Connector: return {1, clNavy};
        case WireType::Wire: return {2, clBlue};
        case WireType::Signal: return {3, clBlue};
        case WireType::ConstSignal: return {1, clBlue};
        case WireType::Event: return {3, kEventCyan};
        case WireType::Custom: return {3, kCustomBrown};
        case WireType::QSignal: return {3, kQSignalGreen};
        case WireType::DirectSignal: return {2, clGray};
        default: return {1, clBlack};
    }
}

Color TextTypeColor(TextType textType) {
    switch (textType) {
        case TextType::Comment: return clGreen;
        case TextType::Private: return kPrivatePurple;
        case TextType::Protected: return kProtectedPurple;
        case TextType::Public: return clNavy;
        default: return clBlack;
    }
}

// The outline in model units around the position, through the view like every model figure.
void DrawPortOutline(Canvas* canvas, const ViewTransform& view, const PortBase& port,
                     IPolygon outline) {
    outline += port.position;
    canvas->Polygon(ToCanvas(view.ToScreenPolygon(std::move(outline))));
}

// "pkg::M" is titled "::M": the package name would not fit the band.
std::string InstanceTitle(const Instance& instance, const Module& module) {
    std::string title = instance.moduleName;
    const auto scope = title.find("::");
    if (scope != std::string::npos) title.erase(0, scope);
    if (!module.templateParameters.empty()) title += "<" + instance.templateArgs + ">";
    return title;
}

}  // namespace

void SetDrawStyle(Canvas* canvas, DrawMode mode) {
    const Color color = ModeColor(mode, clBlue);
    canvas->pen.mode = mode == DrawMode::Outline ? PenMode::NotXor : PenMode::Copy;
    canvas->pen.style = PenStyle::Solid;
    canvas->pen.width = 1;
    canvas->pen.color = color;
    canvas->brush.color = color;
    canvas->brush.style = mode == DrawMode::Outline ? BrushStyle::Clear : BrushStyle::Solid;
    canvas->font.color = color;
}

void DrawPin(const IPoint& base, int row, Canvas* canvas, const std::string& label, bool leftSide,
             bool square, DrawMode mode) {
    const int cx = base.x + (leftSide ? symbol::kLeftColumn : symbol::kRightColumn);
    const int cy = base.y + symbol::kFirstRow + symbol::kRowPitch * row;
    const IRect marker(cx - 4, cy - 4, cx + 5, cy + 5);
    if (square) {
        DrawRectangle(canvas, marker);
    } else {
        DrawEllipse(canvas, marker);
    }
    const int stub = leftSide ? 1 : -1;
    canvas->MoveTo(cx + 4 * stub, cy);
    canvas->LineTo(cx + 16 * stub, cy);
    if (mode == DrawMode::Outline) return;
    const IRect labelBox = leftSide ? IRect(cx + 16, cy - 8, cx + 64, cy + 8)
                                    : IRect(cx - 64, cy - 8, cx - 16, cy + 8);
    canvas->brush.style = BrushStyle::Clear;
    DrawClippedText(canvas, labelBox, labelBox.topLeft.x + 2, labelBox.topLeft.y, label);
}

// The pen mode and brush style stay as the caller left them: filled dots in the normal and the
// selected drawing, hollow not-xor rings in an outline.
void DrawJunction(Canvas* canvas, const IPoint& point) {
    canvas->pen.style = PenStyle::Solid;
    canvas->pen.color = clBlue;
    canvas->pen.width = 1;
    canvas->brush.color = clBlue;
    canvas->Ellipse(point.x - 3, point.y - 3, point.x + 4, point.y + 4);
}

// The name only; each port class adds its own outline.
void PortBase::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    SetDrawStyle(canvas, mode);
    if (mode != DrawMode::Outline) {
        const IPoint s = view.ToScreen(position);
        canvas->brush.style = BrushStyle::Clear;
        canvas->font.color = canvas->pen.color;
        canvas->TextOut(s.x + 10, s.y - 8, name);
    }
    canvas->brush.color = canvas->pen.color;
    canvas->brush.style = mode == DrawMode::Outline ? BrushStyle::Clear : BrushStyle::Solid;
}

void InPort::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    PortBase::Draw(canvas, view, mode);
    DrawPortOutline(canvas, view, *this, IPolygon{{-5, -5}, {5, 0}, {-5, 5}, {-5, -5}});
}

void OutPort::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    PortBase::Draw(canvas, view, mode);
    DrawPortOutline(canvas, view, *this, IPolygon{{-5, 0}, {5, -5}, {5, 5}, {-5, 0}});
}

void GPort::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    PortBase::Draw(canvas, view, mode);
    DrawPortOutline(canvas, view, *this, IPolygon{{-5, 0}, {0, -5}, {5, 0}, {0, 5}, {-5, 0}});
}

void Instance::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    const IPoint s = view.ToScreen(position);
    const Module* module = GetModule();
    SetDrawStyle(canvas, mode);
    if (module == nullptr) {
        canvas->brush.style = BrushStyle::Clear;
        if (mode == DrawMode::Normal) canvas->pen.color = clMaroon;
        if (mode == DrawMode::Outline) return;
        const std::string text = moduleName + " not found";
        const int w = canvas->TextWidth(text);
        const int h = canvas->TextHeight(text);
        canvas->Rectangle(s.x - 8, s.y - 8, s.x + w + 8, s.y + h + 8);
        canvas->TextOut(s.x, s.y, text);
        return;
    }

    if (mode == DrawMode::Normal) canvas->pen.color = clBlack;
    canvas->font.color = canvas->pen.color;
    int left = 0;
    int right = 0;
    // A pin shows filled when a net reaches it.
    auto drawPin = [&](const PortBase& port, bool leftSide, bool square) {
        const bool connected = portMap.count(port.name) != 0;
        canvas->brush.color = clBlue;
        canvas->brush.style =
            mode == DrawMode::Outline || !connected ? BrushStyle::Clear : BrushStyle::Solid;
        int& row = leftSide ? left : right;
        DrawPin(s, row, canvas, port.name, leftSide, square, mode);
        ++row;
    };
    for (const InPort& port : module->inPorts) drawPin(port, true, true);
    for (const OutPort& port : module->outPorts) drawPin(port, false, true);
    for (const GPort& port : module->gPorts) {
        drawPin(port, symbol::OnLeft(port, module->symbolCentreX), false);
    }

    const int n = std::max(left, right);
    canvas->brush.style = BrushStyle::Clear;
    canvas->Rectangle(s.x + 16, s.y + 16, s.x + 65, s.y + 16 * n + 33);
    canvas->Rectangle(s.x + 64, s.y + 16, s.x + 113, s.y + 16 * n + 33);
    canvas->pen.width = 2;
    canvas->Rectangle(s.x + 16, s.y, s.x + 113, s.y + symbol::Size(n).y);
    if (mode == DrawMode::Outline) return;

    canvas->font.color = ModeColor(mode, clGreen);
    const IRect title(s.x + 16, s.y, s.x + 112, s.y + 16);
    DrawClippedText(canvas, title, title.topLeft.x + 4, title.topLeft.y,
                    InstanceTitle(*this, *module));
    const IRect nameBand(s.x + 16, s.y + 16 * n + 32, s.x + 112, s.y + 16 * n + 48);
    DrawClippedText(canvas, nameBand, nameBand.topLeft.x + 4, nameBand.topLeft.y, name);
    if (!module->templateParameters.empty()) {
        canvas->font.color = ModeColor(mode, clMaroon);
        canvas->TextOut(s.x + 16, s.y - 16, "template<" + module->templateParameters + ">");
    }
}

// The label sits centred above the label position; a position on an axis (x or y zero) draws
// no label, as before.
void Wire::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    if (points.empty()) return;
    SetDrawStyle(canvas, mode);
    if (mode != DrawMode::Outline) {
        const WirePen typePen = PenForWireType(type);
        canvas->pen.width = typePen.width;
        canvas->pen.color = ModeColor(mode, typePen.color);
    }
    canvas->brush.style = BrushStyle::Clear;
    canvas->Polyline(ToCanvas(view.ToScreenPolyline(points)));

    if (mode != DrawMode::Outline && labelPosition.x != 0 && labelPosition.y != 0) {
        const IPoint p = view.ToScreen(labelPosition);
        const int w = canvas->TextWidth(name);
        const int h = canvas->TextHeight(name);
        canvas->font.color = ModeColor(mode, clMaroon);
        canvas->TextOut(p.x - w / 2, p.y - h, name);
    }

    SetDrawStyle(canvas, mode);
    for (const IPoint& junction : junctions) DrawJunction(canvas, view.ToScreen(junction));
}

void EHandler::UpdateHitRect(Canvas* canvas, const ViewTransform& view) {
    hitRect = ToModelRect(view, HandlerCanvasRect(canvas, view, *this));
}

void EHandler::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    UpdateHitRect(canvas, view);
    const IRect box = NameBox(canvas, view, position, name);
    SetDrawStyle(canvas, mode);
    canvas->pen.color = ModeColor(mode, kHandlerGreen);
    canvas->brush.color = canvas->pen.color;

    // An async handler's marker stands off the box.
    const int d = actionType == ActionType::AsyncHandler ? 2 : 0;
    const int bottom = box.bottomRight.y;
    canvas->Polygon({{box.topLeft.x, bottom + d},
                     {util::Midpoint(box.topLeft.x, box.bottomRight.x), bottom + 8},
                     {box.bottomRight.x, bottom + d}});
    canvas->brush.style = BrushStyle::Clear;
    DrawRectangle(canvas, box);
    if (mode == DrawMode::Outline) return;
    canvas->font.color = ModeColor(mode, clMaroon);
    DrawClippedText(canvas, box, box.topLeft.x + 2, box.topLeft.y + 2, name);
}

void Function::UpdateHitRect(Canvas* canvas, const ViewTransform& view) {
    hitRect = ToModelRect(view, FunctionCanvasRect(canvas, view, *this));
}

// A fiber shows a single ring with a bar on its left, a thread a double ring.
void Function::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    UpdateHitRect(canvas, view);
    const IRect box = NameBox(canvas, view, position, name);
    SetDrawStyle(canvas, mode);
    canvas->pen.color = ModeColor(mode, clMaroon);
    canvas->brush.color = canvas->pen.color;
    if (functionType != FunctionType::Thread) {
        canvas->Rectangle(box.topLeft.x - 2, box.topLeft.y, box.topLeft.x, box.bottomRight.y);
    }
    canvas->brush.style = BrushStyle::Clear;
    DrawEllipse(canvas, box);
    if (functionType == FunctionType::Thread) {
        canvas->Ellipse(box.topLeft.x - 2, box.topLeft.y - 2, box.bottomRight.x + 2,
                        box.bottomRight.y + 2);
    }
    if (mode == DrawMode::Outline) return;
    canvas->font.color = ModeColor(mode, clGreen);
    canvas->brush.style = BrushStyle::Clear;
    DrawClippedText(canvas, box, box.topLeft.x + 2, box.topLeft.y + 2, name);
}

void Text::UpdateHitRect(Canvas* canvas, const ViewTransform& view) {
    hitRect = ToModelRect(view, TextCanvasRect(canvas, view, *this));
}

// In the normal drawing the lines stand on a yellow box; selected, in a red frame.
void Text::Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) {
    SetDrawStyle(canvas, mode);
    const Color color = mode == DrawMode::Selected ? clRed
                        : mode == DrawMode::Normal ? clYellow
                                                   : clBlack;
    canvas->pen.color = color;
    canvas->brush.color = color;
    canvas->brush.style = mode == DrawMode::Normal ? BrushStyle::Solid : BrushStyle::Clear;
    canvas->font.color = ModeColor(mode, TextTypeColor(textType));

    UpdateHitRect(canvas, view);
    const IRect frame = TextCanvasRect(canvas, view, *this);
    DrawRectangle(canvas, frame);
    if (mode == DrawMode::Outline) return;
    const int h = canvas->TextHeight("A");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas->TextOut(frame.topLeft.x + 2, frame.topLeft.y + 2 + static_cast<int>(i) * h,
                        lines[i]);
    }
}

}  // namespace QN::Designer
