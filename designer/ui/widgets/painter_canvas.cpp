/*
 * Carries the platform canvas's calls over to Qt. QPainterCanvas turns each call into QPainter
 * calls, after setting the painter's pen, brush and composition mode from the canvas's own state.
 * It borrows a painter or opens its own on a device at the first drawing call. QImageRaster gives
 * the platform a white RGB32 image with such a canvas: Image() ends the canvas's painter so the
 * picture is complete, and SetSize drops the canvas so the next one paints on the new image.
 */
#include "designer/ui/widgets/painter_canvas.h"
#include "designer/ui/widgets/qt_text.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPolygon>

using QN::ui::Q;

namespace {

// Only red, green and blue are taken; the colour is opaque.
QColor ToQColor(const QN::Color& c) { return QColor(c.r, c.g, c.b); }

QPolygon ToPolygon(const std::vector<QN::CanvasPoint>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const QN::CanvasPoint& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

}  // namespace

QFont DiagramFont() {
    QFont font("DejaVu Sans");
    // The size is in pixels rather than points, so the text height does not follow the device's
    // dots per inch.
    font.setPixelSize(11);
    return font;
}

QPainterCanvas::QPainterCanvas(QPainter& painter) : external_(&painter) {}

QPainterCanvas::QPainterCanvas(QPaintDevice* device, const QFont& textFont)
    : device_(device), font_(textFont) {}

QPainterCanvas::~QPainterCanvas() { End(); }

void QPainterCanvas::End() {
    // The next Painter() call opens a new painter on the same device.
    if (owned_) owned_->end();
    owned_.reset();
}

QPainter& QPainterCanvas::Painter() {
    if (external_) return *external_;
    // The painter opens at the first drawing call, with font_; a canvas used only for measuring
    // never opens one.
    if (!owned_) {
        owned_ = std::make_unique<QPainter>(device_);
        owned_->setFont(font_);
    }
    return *owned_;
}

void QPainterCanvas::ApplyPen(QPainter& p) const {
    QPen qpen(ToQColor(pen.color));
    // Widths 0 and 1 become Qt's cosmetic width 0, one pixel at any transform; wider pens keep
    // their width.
    qpen.setWidth(pen.width <= 1 ? 0 : pen.width);
    qpen.setStyle(pen.style == QN::PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    p.setPen(qpen);
    // Only raster devices know the inverting modes; elsewhere the outline is drawn plainly.
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    p.setCompositionMode(pen.mode == QN::PenMode::NotXor && raster
                             ? QPainter::RasterOp_NotSourceXorDestination
                             : QPainter::CompositionMode_SourceOver);
}

void QPainterCanvas::ApplyBrush(QPainter& p) const {
    // A Clear brush means no fill; every other style fills with the brush colour.
    if (brush.style == QN::BrushStyle::Clear) {
        p.setBrush(Qt::NoBrush);
    } else {
        p.setBrush(ToQColor(brush.color));
    }
}

void QPainterCanvas::DrawLine(QN::CanvasPoint from, QN::CanvasPoint to) {
    QPainter& p = Painter();
    ApplyPen(p);
    p.drawLine(from.x, from.y, to.x, to.y);
}

void QPainterCanvas::Polygon(const std::vector<QN::CanvasPoint>& points) {
    QPainter& p = Painter();
    ApplyPen(p);
    ApplyBrush(p);
    p.drawPolygon(ToPolygon(points));
}

void QPainterCanvas::Polyline(const std::vector<QN::CanvasPoint>& points) {
    QPainter& p = Painter();
    ApplyPen(p);
    p.drawPolyline(ToPolygon(points));
}

// The canvas covers x1 <= x < x2; a one-pixel outline drawn by QPainter around a w x h rectangle
// covers w + 1 pixels, hence the shrunken rectangle.
void QPainterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    QPainter& p = Painter();
    ApplyPen(p);
    ApplyBrush(p);
    // Rectangle(10, 10, 20, 20) gives a 9 by 9 QRect from (10, 10), whose outline covers x 10 to
    // 19, which matches 10 <= x < 20; normalized() accepts swapped corners.
    p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2)).normalized());
}

void QPainterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    QPainter& p = Painter();
    ApplyPen(p);
    ApplyBrush(p);
    // Uses the same shrunken box as Rectangle, so an ellipse and a rectangle on the same corners
    // line up.
    p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2)).normalized());
}

void QPainterCanvas::DrawText(QPainter& p, const QRect& clip, int x, int y,
                              const std::string& text) {
    const QString qtext = Q(text);
    const QFontMetrics metrics(p.font());
    const QRect box(x, y, metrics.horizontalAdvance(qtext), metrics.height());
    p.save();
    // Text is painted normally even after a NotXor pen set the inverting mode; save and restore
    // return the mode and clip to the painter afterwards.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!clip.isNull()) p.setClipRect(clip);
    // A solid brush fills the text's box behind it.
    if (brush.style == QN::BrushStyle::Solid) p.fillRect(box, ToQColor(brush.color));
    p.setPen(ToQColor(font.color));
    // TextDontClip: only TextRect's clip limits the text, not its box.
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qtext);
    p.restore();
}

void QPainterCanvas::TextOut(int x, int y, const std::string& text) {
    DrawText(Painter(), QRect(), x, y, text);
}

void QPainterCanvas::TextRect(const QN::CanvasRect& r, int x, int y, const std::string& text) {
    // CanvasRect is half-open but a QRect built from two points is inclusive, so {0, 0, 10, 10}
    // becomes (0, 0) to (9, 9), 10 by 10.
    DrawText(Painter(), QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), x, y,
             text);
}

int QPainterCanvas::TextWidth(const std::string& text) const {
    // Measures with the font that will draw: the borrowed painter's, the open owned painter's, or
    // the one given before any painter opened.
    const QFont f = external_ ? external_->font() : (owned_ ? owned_->font() : font_);
    return QFontMetrics(f).horizontalAdvance(Q(text));
}

int QPainterCanvas::TextHeight(const std::string&) const {
    const QFont f = external_ ? external_->font() : (owned_ ? owned_->font() : font_);
    // The height depends only on the font, never on the text.
    return QFontMetrics(f).height();
}

// The image stays empty until SetSize.
QImageRaster::QImageRaster() : image_(0, 0, QImage::Format_RGB32) {}

int QImageRaster::Width() const { return image_.width(); }
int QImageRaster::Height() const { return image_.height(); }

void QImageRaster::SetSize(int width, int height) {
    // The canvas goes first, because its destructor ends any painter still open on image_ before
    // image_ is replaced.
    canvas_.reset();
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    image_ = resized;
}

QN::Canvas& QImageRaster::GetCanvas() {
    if (!canvas_) canvas_ = std::make_unique<QPainterCanvas>(&image_, DiagramFont());
    return *canvas_;
}

const QImage& QImageRaster::Image() {
    // Ends the open painter so all drawing is in image_; a later drawing call opens a new painter.
    if (canvas_) canvas_->End();
    return image_;
}
