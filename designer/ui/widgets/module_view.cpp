#include "designer/ui/widgets/module_view.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "designer/ui/seams/guarded.h"
#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/logic/view_zoom.h"
#include "designer/ui/widgets/module_view_canvas.h"
#include "designer/ui/widgets/painter_canvas.h"

using QN::Editor::MouseButton;

namespace {

MouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return MouseButton::Left;
    if (b == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Middle;
}

bool CtrlHeld(const QMouseEvent* e) { return (e->modifiers() & Qt::ControlModifier) != 0; }

qint64 Area(const QRect& r) { return static_cast<qint64>(r.width()) * r.height(); }

// The pixels from first (inclusive) to last (exclusive) that show a grid line of pitch at zoom.
std::vector<int> GridPixels(int first, int last, int pitch, double zoom) {
    std::vector<int> pixels;
    const int start = static_cast<int>(std::floor(std::max(first, 0) / zoom));
    for (int v = QN::Editor::FirstGridLine(start, pitch);; v += pitch) {
        const int pixel = static_cast<int>(std::lround(v * zoom));
        if (pixel >= last) break;
        if (pixel >= first) pixels.push_back(pixel);
    }
    return pixels;
}

// The wheel's notch, as mice report it; touchpads send fractions of it.
constexpr int kWheelNotch = 120;

// Texts smaller than this on the screen cannot be read; they are drawn as lines.
constexpr double kLegibleTextPixels = 5.0;

// The room left around the drawing when it is fitted into the window.
constexpr int kFitMargin = 16;

QAbstractScrollArea* ScrollAreaOf(QWidget* view) {
    QWidget* viewport = view->parentWidget();
    return viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
}

}  // namespace

void DrawGridDots(QImage& target, const QRect& r, int step, double zoom) {
    target.fill(Qt::white);
    if (step <= 0 || !(zoom > 0.0)) return;
    int pitch = step;
    while (pitch * zoom < std::min(8, step)) pitch *= 2;
    const QRgb black = qRgb(0, 0, 0);
    const std::vector<int> columns = GridPixels(r.x(), r.x() + r.width(), pitch, zoom);
    for (int y : GridPixels(r.y(), r.y() + r.height(), pitch, zoom)) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y - r.y()));
        for (int x : columns) line[x - r.x()] = black;
    }
}

ModuleDiagramView::ModuleDiagramView(QN::Editor::ModuleEditorCore& core, ModuleLookup module,
                                     QWidget* parent)
    : QWidget(parent), core_(core), module_(std::move(module)) {
    setObjectName("ModuleView");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1500, 1125);
}

void ModuleDiagramView::SetDiagramSize(const QSize& size) {
    diagramSize_ = size;
    const QPoint corner = ViewPixel(QPoint(size.width(), size.height()));
    resize(corner.x(), corner.y());
}

QPoint ModuleDiagramView::DiagramPoint(const QPointF& viewPixel) const {
    // A pixel stands for the diagram points under its middle.
    return QPoint(static_cast<int>(std::floor((viewPixel.x() + 0.5) / zoom_)),
                  static_cast<int>(std::floor((viewPixel.y() + 0.5) / zoom_)));
}

QPoint ModuleDiagramView::ViewPixel(const QPoint& diagramPoint) const {
    return QPoint(static_cast<int>(std::lround(diagramPoint.x() * zoom_)),
                  static_cast<int>(std::lround(diagramPoint.y() * zoom_)));
}

// The view's own offset in the viewport is the negative of the scrolled distance, so a view
// pixel p shows at p + pos() in the window.
void ModuleDiagramView::SetZoom(double zoom, const QPoint& at) {
    ZoomAround(zoom, QPointF(at.x() / zoom_, at.y() / zoom_), at + pos());
}

void ModuleDiagramView::ZoomAround(double zoom, const QPointF& anchor, const QPoint& shown) {
    zoom = QN::ui::ClampZoom(zoom);
    if (zoom == zoom_) return;
    QAbstractScrollArea* area = ScrollAreaOf(this);
    zoom_ = zoom;
    SetDiagramSize(diagramSize_);
    ReleaseBitmap();
    if (area != nullptr) {
        area->horizontalScrollBar()->setValue(static_cast<int>(std::lround(anchor.x() * zoom_)) -
                                              shown.x());
        area->verticalScrollBar()->setValue(static_cast<int>(std::lround(anchor.y() * zoom_)) -
                                            shown.y());
    }
    update();
    FollowMouse();
    if (ZoomChanged) ZoomChanged();
}

void ModuleDiagramView::FollowMouse() {
    if (!mouseShown_) return;
    const QPoint p = DiagramPoint(QPointF(*mouseShown_ - pos()));
    QN::ui::Guard([&] { core_.MouseMove(p.x(), p.y()); });
}

void ModuleDiagramView::SetZoom(double zoom) {
    QAbstractScrollArea* area = ScrollAreaOf(this);
    const QRect shown = area != nullptr ? QRect(-pos(), area->viewport()->size()) : rect();
    SetZoom(zoom, shown.intersected(rect()).center());
}

void ModuleDiagramView::ZoomBy(int steps) { SetZoom(QN::ui::StepZoom(zoom_, steps)); }

void ModuleDiagramView::FitDrawing() {
    QN::Designer::Module* m = module_();
    QAbstractScrollArea* area = ScrollAreaOf(this);
    if (m == nullptr || area == nullptr) {
        SetZoom(1.0);
        return;
    }
    // What the drawing covers as it comes out: the module's bounds leave out the ports' names
    // and the wires' labels, which stick out of them.
    const QPainterCanvas metric(nullptr, DiagramFont());
    ExtentCanvas extent(metric);
    m->Draw(&extent, core_.View);
    if (extent.IsEmpty()) {
        SetZoom(1.0);
        return;
    }
    const QN::CanvasRect b = extent.Extent();
    // The room the window has with both scroll bars shown, as they are at nearly every zoom
    // that fits a drawing smaller than its page.
    const QSize window =
        area->maximumViewportSize() - QSize(area->verticalScrollBar()->sizeHint().width(),
                                            area->horizontalScrollBar()->sizeHint().height());
    SetZoom(QN::ui::FitZoom(b.right - b.left + 1, b.bottom - b.top + 1, window.width(),
                            window.height(), kFitMargin));
    // The drawing's top-left corner at the window's, with the margin.
    const QPoint corner = ViewPixel(QPoint(b.left, b.top));
    area->horizontalScrollBar()->setValue(corner.x() - kFitMargin);
    area->verticalScrollBar()->setValue(corner.y() - kFitMargin);
    FollowMouse();
}

void ModuleDiagramView::RedrawBitmap() {
    if (core_.Dirty) update();
}

void ModuleDiagramView::ReleaseBitmap() {
    cache_ = QImage();
    cacheRect_ = QRect();
    core_.Dirty = true;
}

void DrawModulePicture(QImage& target, const QRect& r, QN::Designer::Module* m,
                       const QN::Designer::ViewTransform& view, int gridStep, double zoom) {
    DrawGridDots(target, r, gridStep, zoom);
    if (m == nullptr) return;
    QPainter painter(&target);
    painter.translate(-r.topLeft());
    painter.scale(zoom, zoom);
    painter.setFont(DiagramFont());
    QPainterCanvas painterCanvas(painter);
    // The clip in diagram points: r divided back, grown to whole points.
    const QN::CanvasRect clip{static_cast<int>(std::floor(r.x() / zoom)),
                              static_cast<int>(std::floor(r.y() / zoom)),
                              static_cast<int>(std::ceil((r.x() + r.width()) / zoom)),
                              static_cast<int>(std::ceil((r.y() + r.height()) / zoom))};
    ClippingCanvas canvas(painterCanvas, clip,
                          DiagramFont().pixelSize() * zoom < kLegibleTextPixels);
    m->Draw(&canvas, view);
}

void ModuleDiagramView::DrawDiagram(QImage& target, const QRect& r) {
    DrawModulePicture(target, r, module_(), core_.View, core_.GridStep, zoom_);
}

bool ModuleDiagramView::EnsureCache(const QRect& needed) {
    if (!core_.Dirty && cacheRect_.contains(needed)) return true;
    core_.Dirty = false;
    QRect want = visibleRegion().boundingRect().united(needed);
    want =
        want.adjusted(-kCacheMargin, -kCacheMargin, kCacheMargin, kCacheMargin).intersected(rect());
    if (Area(want) > kMaxCachePixels) want = needed;
    if (Area(want) > kMaxCachePixels || want.isEmpty()) {
        cache_ = QImage();
        cacheRect_ = QRect();
        return false;
    }
    if (cache_.size() != want.size()) cache_ = QImage(want.size(), QImage::Format_RGB32);
    cacheRect_ = want;
    DrawDiagram(cache_, want);
    return true;
}

void ModuleDiagramView::PaintRegion(QPainter& painter, const QRect& r) {
    if (r.isEmpty()) return;
    // The overlay is composed on an image: the inverting pen of the outlines works on pictures.
    QImage frame(r.size(), QImage::Format_RGB32);
    if (EnsureCache(r)) {
        QPainter copy(&frame);
        copy.drawImage(QPoint(0, 0), cache_, r.translated(-cacheRect_.topLeft()));
    } else {
        DrawDiagram(frame, r);
    }
    {
        QPainter overlay(&frame);
        overlay.translate(-r.topLeft());
        overlay.scale(zoom_, zoom_);
        overlay.setFont(DiagramFont());
        QPainterCanvas canvas(overlay);
        core_.DrawOverlay(&canvas);
    }
    painter.drawImage(r.topLeft(), frame);
}

void ModuleDiagramView::paintEvent(QPaintEvent* event) {
    QN::ui::Guard([&] {
        QPainter painter(this);
        PaintRegion(painter, event->rect());
    });
}

void ModuleDiagramView::mousePressEvent(QMouseEvent* e) {
    mouseShown_ = e->position().toPoint() + pos();
    const QPoint p = DiagramPoint(e->position());
    // The right button that ends a wire does only that: the popup menu the same press asks
    // for is not shown.
    endsWire_ = e->button() == Qt::RightButton && core_.RightButtonEndsWire();
    QN::ui::Guard([&] { core_.MouseDown(ButtonOf(e->button()), CtrlHeld(e), p.x(), p.y()); });
}

bool ModuleDiagramView::event(QEvent* e) {
    if (e->type() == QEvent::ContextMenu && endsWire_) {
        endsWire_ = false;
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void ModuleDiagramView::mouseMoveEvent(QMouseEvent* e) {
    mouseShown_ = e->position().toPoint() + pos();
    const QPoint p = DiagramPoint(e->position());
    QN::ui::Guard([&] { core_.MouseMove(p.x(), p.y()); });
}

void ModuleDiagramView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = DiagramPoint(e->position());
    QN::ui::Guard([&] { core_.MouseUp(ButtonOf(e->button()), CtrlHeld(e), p.x(), p.y()); });
}

// Ctrl and the wheel zoom around the mouse, a step a notch; the wheel alone scrolls, which the
// scroll area around the view does.
void ModuleDiagramView::wheelEvent(QWheelEvent* e) {
    if ((e->modifiers() & Qt::ControlModifier) == 0) {
        wheelAngle_ = 0;
        e->ignore();
        return;
    }
    e->accept();
    wheelAngle_ += e->angleDelta().y();
    const int steps = wheelAngle_ / kWheelNotch;
    if (steps == 0) return;
    wheelAngle_ -= steps * kWheelNotch;
    const QPoint at = e->position().toPoint();
    const QPoint shown = at + pos();
    if (!wheelAnchor_ || wheelAnchor_->shown != shown || wheelAnchor_->viewPos != pos() ||
        wheelAnchor_->zoom != zoom_)
        wheelAnchor_ = WheelAnchor{QPointF(at.x() / zoom_, at.y() / zoom_), shown, {}, 0};
    const QPointF anchor = wheelAnchor_->diagram;
    QN::ui::Guard([&] { ZoomAround(QN::ui::StepZoom(zoom_, steps), anchor, shown); });
    wheelAnchor_->viewPos = pos();
    wheelAnchor_->zoom = zoom_;
}

void ModuleDiagramView::leaveEvent(QEvent* e) {
    mouseShown_.reset();
    QWidget::leaveEvent(e);
}
