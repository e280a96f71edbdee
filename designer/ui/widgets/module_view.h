#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

#include "designer/model/module_class.h"

namespace QN::Editor {
class ModuleEditorCore;
}

// The "Module View" paint box of a module editor: it turns mouse events into calls of the
// editor core and paints the diagram.
//
// Painting copies a cached picture of the grid and the diagram and draws the core's overlay
// (selection and mouse feedback) on top, so every repaint shows the whole state and nothing is
// drawn outside paintEvent. The picture covers only the visible part of the view with a margin,
// never the whole page, which at nine by nine page units would take half a gigabyte; it is
// rebuilt when the core marks the diagram dirty or the part to paint lies outside it. A part too
// large for the cache is painted directly.
//
// The view zooms: the picture is the diagram scaled, and every mouse position reaches the core
// divided back into diagram points, so clicks, snapping, the rubber band, hit tests and the
// status texts work in the model's points whatever the zoom. Ctrl and the wheel zoom around the
// mouse; the window's commands zoom around the middle of what the window shows. After a zoom the
// resting mouse points at another diagram point, and the core hears of it as of a move.
class ModuleDiagramView : public QWidget {
public:
    using ModuleLookup = std::function<QN::Designer::Module*()>;

    // core and the lookup outlive the view (both belong to the editor form).
    ModuleDiagramView(QN::Editor::ModuleEditorCore& core, ModuleLookup module, QWidget* parent);

    // The diagram's size at 100% (the module's page size); the view takes it times the zoom.
    void SetDiagramSize(const QSize& size);
    QSize DiagramSize() const { return diagramSize_; }

    double Zoom() const { return zoom_; }
    // Zooms (held to 25% .. 400%) so that the diagram point under the view pixel at stays where
    // the window shows it.
    void SetZoom(double zoom, const QPoint& at);
    // The same around the middle of what the window shows.
    void SetZoom(double zoom);
    // steps zoom steps up (or down, when negative).
    void ZoomBy(int steps);
    // The zoom at which the drawing fits the window, showing it; 100% for an empty drawing.
    void FitDrawing();
    // Called after every change of the zoom; may be empty.
    std::function<void()> ZoomChanged;

    // The diagram point (what the core works in) under a view pixel, and back.
    QPoint DiagramPoint(const QPointF& viewPixel) const;
    QPoint ViewPixel(const QPoint& diagramPoint) const;

    // The draw timer's tick: schedules a rebuild when the diagram changed.
    void RedrawBitmap();
    // Frees the picture (the page was left); the next paint rebuilds it.
    void ReleaseBitmap();

    // Paints the part r of the view (view pixels) with painter, whose origin is the view's.
    void PaintRegion(QPainter& painter, const QRect& r);

    // The cached picture and the part of the view it shows (empty when none is held).
    const QImage& CachedPicture() const { return cache_; }
    QRect CachedRect() const { return cacheRect_; }

    // The largest picture held, in pixels: a 4K screen with room to spare.
    static constexpr qint64 kMaxCachePixels = 4096LL * 4096LL;
    // What is cached around the visible part, so that short scrolls need no rebuild.
    static constexpr int kCacheMargin = 256;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Zooms so that the diagram point anchor shows at the window's pixel shown, as far as the
    // page's size at the new zoom lets it.
    void ZoomAround(double zoom, const QPointF& anchor, const QPoint& shown);
    void FollowMouse();
    // Grid and diagram of the view part r into target, whose pixel (0, 0) is r's top-left.
    void DrawDiagram(QImage& target, const QRect& r);
    bool EnsureCache(const QRect& needed);

    QN::Editor::ModuleEditorCore& core_;
    ModuleLookup module_;
    QImage cache_;
    QRect cacheRect_;
    bool endsWire_ = false;  // the last press was a right button that ended a wire
    QSize diagramSize_{1500, 1125};
    double zoom_ = 1.0;
    int wheelAngle_ = 0;  // the wheel's turn not yet taken as a zoom step
    // Where the mouse rests in the window (viewport pixels) while it is over the view.
    std::optional<QPoint> mouseShown_;
    // Ctrl+wheel steps with the mouse at rest and nothing scrolled or zoomed in between keep the
    // diagram point the first of them began on, also through zooms at which the page is smaller
    // than the window and so cannot hold that point under the mouse.
    struct WheelAnchor {
        QPointF diagram;
        QPoint shown;
        QPoint viewPos;
        double zoom = 0;
    };
    std::optional<WheelAnchor> wheelAnchor_;
};

// The picture the view caches: grid and module (when not null) over the part r of the view at
// zoom, drawn into target, whose pixel (0, 0) is r's top-left. Only elements that reach r are
// painted.
void DrawModulePicture(QImage& target, const QRect& r, QN::Designer::Module* m,
                       const QN::Designer::ViewTransform& view, int gridStep, double zoom = 1.0);

// White with a black dot at every multiple of step, over the part r of a view at zoom drawn into
// target (pixel (0, 0) of target is r's top-left). Where the dots would crowd closer than eight
// pixels (or step, when smaller), only every second, fourth ... multiple gets one.
void DrawGridDots(QImage& target, const QRect& r, int step, double zoom = 1.0);
