/*
 * Draws the module editor's two tool pictures in code, each on a transparent 16 by 16 pixmap, and
 * wraps the one asked for in an icon.
 */
#include "designer/ui/widgets/module_view_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace QN::ui {

namespace {

// Starts transparent, so only the painted pixels cover whatever lies behind the icon.
QPixmap Blank() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The usual pointer: a black arrow with a white rim, tip at the top left.
QPixmap ArrowPicture() {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    // Antialiasing smooths the arrow's slanted and half-pixel edges.
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(4, 1);
    path.lineTo(4, 13);
    path.lineTo(7, 10.5);
    path.lineTo(9.5, 15);
    path.lineTo(11.5, 14);
    path.lineTo(9, 9.5);
    path.lineTo(12.5, 9.5);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(path);
    return pixmap;
}

// Two overlapping sheets.
QPixmap CopyPicture() {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setPen(QColor(70, 70, 90));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(1, 1, 9, 11);
    p.setBrush(Qt::white);
    // The front sheet is drawn second, moved by (4, 3), so it hides part of the back one; the
    // lines at y 7, 9 and 11 fall on it.
    p.drawRect(5, 4, 9, 11);
    p.setPen(QColor(120, 140, 190));
    for (int y = 7; y <= 12; y += 2) p.drawLine(7, y, 12, y);
    return pixmap;
}

}  // namespace

QIcon EditorToolIcon(EditorTool tool) {
    // Any tool other than Arrow gets the copy picture.
    return QIcon(tool == EditorTool::Arrow ? ArrowPicture() : CopyPicture());
}

}  // namespace QN::ui
