#include "designer/ui/widgets/module_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "designer/ui/seams/guarded.h"
#include "designer/ui/editor/module_editor_core.h"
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

}  // namespace

void DrawGridDots(QImage& target, const QRect& r, int step) {
    target.fill(Qt::white);
    if (step <= 0) return;
    const QRgb black = qRgb(0, 0, 0);
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    for (int y = QN::Editor::FirstGridLine(r.y(), step); y < bottom; y += step) {
        if (y < r.y()) continue;
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y - r.y()));
        for (int x = QN::Editor::FirstGridLine(r.x(), step); x < right; x += step)
            if (x >= r.x()) line[x - r.x()] = black;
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

void ModuleDiagramView::RedrawBitmap() {
    if (core_.Dirty) update();
}

void ModuleDiagramView::ReleaseBitmap() {
    cache_ = QImage();
    cacheRect_ = QRect();
    core_.Dirty = true;
}

void DrawModulePicture(QImage& target, const QRect& r, QN::Designer::Module* m,
                       const QN::Designer::ViewTransform& view, int gridStep) {
    DrawGridDots(target, r, gridStep);
    if (m == nullptr) return;
    QPainter painter(&target);
    painter.translate(-r.topLeft());
    painter.setFont(DiagramFont());
    QPainterCanvas painterCanvas(painter);
    ClippingCanvas canvas(painterCanvas, {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()});
    m->Draw(&canvas, view);
}

void ModuleDiagramView::DrawDiagram(QImage& target, const QRect& r) {
    DrawModulePicture(target, r, module_(), core_.View, core_.GridStep);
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
    const QPoint p = e->position().toPoint();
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
    const QPoint p = e->position().toPoint();
    QN::ui::Guard([&] { core_.MouseMove(p.x(), p.y()); });
}

void ModuleDiagramView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    QN::ui::Guard([&] { core_.MouseUp(ButtonOf(e->button()), CtrlHeld(e), p.x(), p.y()); });
}
