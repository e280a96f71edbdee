#pragma once

#include "platform/canvas.h"
#include "platform/raster.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

// The canvas interface drawn with a QPainter: on a widget inside its paintEvent, on a printer or
// on an image. Either it paints with a painter the caller holds open, or it opens one on a device
// at its first drawing call and keeps it until End() (or its destruction).
class QPainterCanvas : public QN::Canvas {
public:
    explicit QPainterCanvas(QPainter& painter);
    explicit QPainterCanvas(QPaintDevice* device, const QFont& textFont = QFont());
    ~QPainterCanvas() override;

    // Ends an owned painter, so that the device is complete; the next call opens a new one.
    void End();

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
    QPainter& Painter();
    // Takes pen and brush (and whether to fill) into the painter.
    void ApplyPen(QPainter& p) const;
    void ApplyBrush(QPainter& p) const;
    void DrawText(QPainter& p, const QRect& clip, int x, int y, const std::string& text);

    QPainter* external_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QFont font_;
    std::unique_ptr<QPainter> owned_;
};

// A raster backed by a QImage: the window's cached diagrams and print pictures.
class QImageRaster : public QN::platform::Raster {
public:
    QImageRaster();
    int Width() const override;
    int Height() const override;
    void SetSize(int width, int height) override;
    QN::Canvas& GetCanvas() override;
    // The picture drawn so far.
    const QImage& Image();

private:
    QImage image_;
    std::unique_ptr<QPainterCanvas> canvas_;
};

// The font diagrams are drawn in.
QFont DiagramFont();
