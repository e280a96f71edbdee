// What the editor paints over its cached diagram picture. All of it is drawn from the editor's
// state on every repaint; the outline forms use the not-xor pen, so whatever the picture holds
// stays visible through them.

#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/editor/new_shape.h"
#include "designer/ui/editor/selection_edit.h"
#include "platform/canvas.h"

#include <cassert>

namespace QN::Editor {

using namespace Designer;

void ModuleEditorCore::DrawOverlay(Canvas* canvas) {
    assert(canvas);
    DrawSelection(canvas);
    DrawWireLegs(canvas);
    DrawRubberBand(canvas);
    DrawToolPreview(canvas);
}

void ModuleEditorCore::DrawSelection(Canvas* canvas) {
    assert(canvas);
    PrunedModule();
    const DrawMode mode = MouseState == MouseState::Drag ? DrawMode::Outline : DrawMode::Selected;
    for (Shape* s : Selection) s->Draw(canvas, View, mode);
}

// The collected wire stays drawn in solid blue with its junction dots; the legs to the mouse
// are dotted.
void ModuleEditorCore::DrawWireLegs(Canvas* canvas) const {
    if (MouseState != MouseState::InsertWire || WirePoints.empty()) return;
    canvas->pen = Pen{PenMode::Copy, PenStyle::Solid, clBlue, 1};
    canvas->MoveTo(WirePoints.front().x, WirePoints.front().y);
    for (const IPoint& p : WirePoints) canvas->LineTo(p.x, p.y);
    canvas->brush.style = BrushStyle::Solid;
    for (const IPoint& p : junctionMarks_) DrawJunction(canvas, p);
    const IPoint last = WirePoints.back();
    canvas->pen = Pen{PenMode::NotXor, PenStyle::Dot, clBlack, 1};
    canvas->MoveTo(last.x, last.y);
    canvas->LineTo(SnapPoint.x, last.y);
    canvas->LineTo(SnapPoint.x, SnapPoint.y);
}

void ModuleEditorCore::DrawRubberBand(Canvas* canvas) const {
    if (MouseState != MouseState::RubberBand || AnchorPoint == SnapPoint) return;
    const IRect r(AnchorPoint, RawPoint, true);
    canvas->pen = Pen{PenMode::NotXor, PenStyle::Dot, clRed, 1};
    canvas->brush = Brush{clWhite, BrushStyle::Clear};
    canvas->Rectangle(r.topLeft.x, r.topLeft.y, r.bottomRight.x, r.bottomRight.y);
}

void ModuleEditorCore::DrawToolPreview(Canvas* canvas) {
    if (ModelPoint == IPoint(0, 0)) return;
    if (!IsInsertState(MouseState)) return;
    const std::string palette =
        MouseState == MouseState::InsertInstance ? host_.SelectedPaletteModule() : std::string();
    const auto shape = MakeToolShape(MouseState, PreviewShapeName(MouseState), ModelPoint, palette);
    if (shape) shape->Draw(canvas, View, DrawMode::Outline);
}

}  // namespace QN::Editor
