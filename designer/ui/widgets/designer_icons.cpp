/*
 * Paints the designer's 16 by 16 pictures with QPainter onto a transparent canvas. ElectricalImage
 * draws the tree and palette pictures by index and keeps each in a cache owned by the application
 * object. ToolIcon paints a toolbar picture afresh on every call. Small helpers draw the shapes
 * several pictures share: a box, a folder, and a module body with pins.
 */
#include "designer/ui/widgets/designer_icons.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

namespace {

// These colours are shared by the pictures of both sets, so ports, wires and modules look alike
// wherever they appear.
const QColor kBlue(30, 80, 190);
const QColor kDarkBlue(20, 40, 110);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 40, 40);
const QColor kOrange(230, 140, 20);
const QColor kFolder(236, 196, 84);

QPixmap Canvas16() {
    QPixmap pixmap(16, 16);
    // A new QPixmap's contents are undefined, so it is filled with transparency first and whatever
    // is not painted shows the background.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Box(QPainter& p, const QRect& r, const QColor& fill, const QColor& line) {
    // The pen and brush stay set after the call; callers set their own before drawing anything
    // else.
    p.setPen(line);
    p.setBrush(fill);
    p.drawRect(r);
}

void Folder(QPainter& p, bool open) {
    p.setPen(QColor(160, 120, 30));
    // The tab is drawn first and darker, so the body drawn next covers its lower edge.
    p.setBrush(kFolder.darker(110));
    p.drawRect(1, 3, 6, 2);
    p.setBrush(kFolder);
    if (open) {
        // An open folder has a body one pixel narrower, with a lighter, slanted front drawn over
        // its lower part.
        p.drawRect(1, 5, 12, 8);
        p.setBrush(kFolder.lighter(120));
        p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 13), QPoint(1, 13)}));
    } else {
        p.drawRect(1, 5, 13, 8);
    }
}

void Module(QPainter& p, const QColor& fill) {
    // An 8 by 12 body in the middle of the canvas, with pins at y 5, 8 and 11 on each side, drawn
    // in the body's outline colour.
    Box(p, QRect(4, 2, 8, 12), fill, kDarkBlue);
    p.setPen(kDarkBlue);
    for (int y : {5, 8, 11}) {
        p.drawLine(1, y, 4, y);
        p.drawLine(12, y, 15, y);
    }
}

QIcon PaintElectricalImage(int index) {
    QPixmap pixmap = Canvas16();
    QPainter p(&pixmap);
    // With antialiasing off, straight edges sit on whole pixels; only the coils turn it on.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (index) {
        case 0:  // input port: a triangle pointing in
            p.setPen(kDarkBlue);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(12, 8), QPoint(3, 13)}));
            break;
        case 1:  // output port
            p.setPen(kDarkBlue);
            p.setBrush(kRed);
            p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(12, 8), QPoint(3, 13)}));
            p.drawLine(12, 8, 15, 8);
            break;
        case 2:  // generic port: a diamond
            p.setPen(kDarkBlue);
            p.setBrush(kOrange);
            p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 8), QPoint(8, 14), QPoint(2, 8)}));
            break;
        case 3:  // wire
            p.setPen(QPen(kBlue, 2));
            p.drawPolyline(QPolygon({QPoint(1, 4), QPoint(8, 4), QPoint(8, 12), QPoint(15, 12)}));
            p.setBrush(kBlue);
            p.drawEllipse(QPoint(8, 4), 1, 1);
            break;
        case 4:  // event handler: a flash
            p.setPen(QColor(150, 90, 0));
            p.setBrush(QColor(250, 200, 40));
            p.drawPolygon(QPolygon({QPoint(9, 1), QPoint(3, 9), QPoint(8, 9), QPoint(6, 15),
                                    QPoint(13, 6), QPoint(8, 6), QPoint(10, 1)}));
            break;
        case 5:    // fiber: a thin coil
        case 6: {  // thread: a thicker one
            // Antialiasing stays on for this picture only, since QPainter is made anew on every
            // call.
            p.setRenderHint(QPainter::Antialiasing, true);
            // The same coil is drawn in two pen colours and widths, 1.4 and 2.2.
            p.setPen(QPen(index == 5 ? kGreen : kBlue, index == 5 ? 1.4 : 2.2));
            QPainterPath path(QPointF(2, 8));
            // There are three loops, each shifted 4 pixels to the right. Each pair of cubics
            // bulges towards y 1 and then towards y 15, returning to y 8 at x 5 and 6 for the
            // first loop and at x 13 and 14 for the last.
            for (int i = 0; i < 3; ++i)
                path.cubicTo(3 + 4 * i, 1, 6 + 4 * i, 1, 5 + 4 * i, 8),
                    path.cubicTo(4 + 4 * i, 15, 7 + 4 * i, 15, 6 + 4 * i, 8);
            p.drawPath(path);
            break;
        }
        case 7:  // text block
            Box(p, QRect(2, 1, 11, 14), Qt::white, QColor(90, 90, 90));
            p.setPen(QColor(90, 90, 90));
            for (int y : {4, 7, 10}) p.drawLine(4, y, 11, y);
            break;
        case 8:  // instance
            Box(p, QRect(3, 3, 10, 10), QColor(210, 225, 250), kDarkBlue);
            p.setPen(kDarkBlue);
            p.drawLine(0, 8, 3, 8);
            p.drawLine(13, 8, 16, 8);
            break;
        case 11: Module(p, QColor(200, 215, 250)); break;
        case 16:
            Module(p, QColor(215, 245, 215));
            p.setPen(QPen(kGreen, 2));
            p.drawPolyline(QPolygon({QPoint(6, 8), QPoint(8, 11), QPoint(11, 5)}));
            break;
        case 17:  // a module the project could not read: greyed and crossed out
            Module(p, QColor(225, 225, 225));
            p.setPen(QPen(kRed, 2));
            p.drawLine(4, 4, 12, 12);
            p.drawLine(12, 4, 4, 12);
            break;
        case 12:  // the designer: a screen
            Box(p, QRect(1, 2, 14, 9), QColor(170, 200, 240), QColor(60, 60, 60));
            p.setPen(QColor(60, 60, 60));
            p.setBrush(QColor(120, 120, 120));
            p.drawRect(5, 12, 6, 2);
            break;
        case 13:  // the project: a folder with a module
            Folder(p, false);
            Box(p, QRect(7, 7, 5, 5), QColor(200, 215, 250), kDarkBlue);
            break;
        case 14: Folder(p, false); break;
        case 15: Folder(p, true); break;
        // Any index without a case of its own, 9 and 10 among them, gets a grey square rather than
        // an empty icon.
        default: Box(p, QRect(2, 2, 11, 11), QColor(230, 230, 230), QColor(120, 120, 120)); break;
    }
    return QIcon(pixmap);
}

// The pictures painted once each: a large project's tree and palette show thousands of them.
// The cache belongs to the application object, so that its pixmaps go before the application.
class ImageCache : public QObject {
public:
    using QObject::QObject;
    // The icons are keyed by index and filled only as indexes are asked for.
    QHash<int, QIcon> icons;
};

}  // namespace

QIcon ElectricalImage(int index) {
    // A QPointer becomes null when its object is deleted. If the application object deletes the
    // cache, a later call makes a new one rather than using the freed one.
    static QPointer<ImageCache> cache;
    if (!cache) cache = new ImageCache(QCoreApplication::instance());
    auto found = cache->icons.constFind(index);
    // Painting happens only on a miss; later calls return the stored QIcon.
    if (found == cache->icons.constEnd())
        found = cache->icons.insert(index, PaintElectricalImage(index));
    return *found;
}

QIcon ToolIcon(ToolImage image) {
    // Unlike ElectricalImage, nothing is cached here: each call paints a new pixmap.
    QPixmap pixmap = Canvas16();
    QPainter p(&pixmap);
    // Antialiasing is on for the whole set, since most of these pictures have slanted lines or
    // wide pens.
    p.setRenderHint(QPainter::Antialiasing, true);
    // A ToolImage value without a case returns the transparent canvas unpainted.
    switch (image) {
        case ToolImage::Build:  // a hammer
            p.setPen(QPen(QColor(120, 80, 40), 2.5));
            p.drawLine(4, 14, 10, 6);
            p.setPen(QColor(60, 60, 60));
            p.setBrush(QColor(130, 130, 140));
            p.drawPolygon(QPolygon({QPoint(6, 4), QPoint(10, 1), QPoint(15, 6), QPoint(12, 9)}));
            break;
        case ToolImage::Export:  // a box with an arrow
            p.setPen(QColor(120, 80, 30));
            p.setBrush(QColor(220, 180, 110));
            p.drawRect(1, 7, 10, 8);
            p.setPen(QPen(kGreen, 2));
            // The arrow is three strokes: a shaft from inside the box up to the tip at 14,2, and
            // two short strokes from the tip along the top and the side.
            p.drawLine(8, 8, 14, 2);
            p.drawLine(14, 2, 10, 2);
            p.drawLine(14, 2, 14, 6);
            break;
        case ToolImage::Run:  // a green play sign
            p.setPen(QColor(20, 100, 40));
            p.setBrush(QColor(60, 180, 80));
            p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(14, 8), QPoint(3, 14)}));
            break;
        case ToolImage::Tracer:  // a trace curve
            p.setPen(QColor(90, 90, 90));
            p.drawLine(1, 14, 15, 14);
            p.drawLine(1, 1, 1, 14);
            p.setPen(QPen(kRed, 1.6));
            p.drawPolyline(QPolygon({QPoint(2, 11), QPoint(5, 11), QPoint(5, 4), QPoint(9, 4),
                                     QPoint(9, 9), QPoint(12, 9), QPoint(12, 3), QPoint(15, 3)}));
            break;
        case ToolImage::Ide:  // a window with code
            Box(p, QRect(1, 2, 14, 12), Qt::white, QColor(70, 70, 110));
            // fillRect ignores the pen, so the title bar has no outline of its own inside the
            // frame.
            p.fillRect(QRect(2, 3, 13, 2), QColor(90, 110, 190));
            p.setPen(QColor(40, 120, 40));
            p.drawLine(3, 7, 9, 7);
            p.setPen(QColor(150, 40, 150));
            p.drawLine(5, 10, 12, 10);
            break;
        case ToolImage::Print:  // a printer
            p.setPen(QColor(70, 70, 70));
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 8, 6);
            p.setBrush(QColor(170, 170, 175));
            p.drawRect(1, 6, 14, 6);
            p.setBrush(Qt::white);
            p.drawRect(4, 10, 8, 5);
            break;
        case ToolImage::NewModule:
            Module(p, QColor(200, 215, 250));
            p.setPen(QPen(kGreen, 2));
            // A plus sign is drawn over the module's top right corner.
            p.drawLine(11, 1, 11, 7);
            p.drawLine(8, 4, 14, 4);
            break;
        case ToolImage::Delete:
            p.setPen(QPen(kRed, 2.2));
            p.drawLine(3, 3, 13, 13);
            p.drawLine(13, 3, 3, 13);
            break;
    }
    return QIcon(pixmap);
}
