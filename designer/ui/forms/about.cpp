/*
 * Builds the About box: a fixed 474 by 287 dialog with a title, a build line, a picture and an OK
 * button that accepts it. The one-argument constructor lays out the widgets empty. The filled
 * constructor calls it first, then sets the texts and, for a positive resource number, the picture
 * from ProgramBitmap. ProgramBitmap paints the product picture when asked for its number and gives
 * a null pixmap for every other number.
 */
#include "designer/ui/forms/about.h"

#include "util/identity.h"

#include <QBitmap>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kProductPicture = 201;

// The product picture: a small diagram of two modules joined by wires, drawn rather than stored.
QPixmap ProductPicture() {
    // 200 by 160 pixels: Image1 is 200 by 200 with centred alignment, so the picture sits with 20
    // pixels free above and below.
    QPixmap picture(200, 160);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(232, 240, 250));
    sky.setColorAt(1, QColor(196, 214, 238));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(QPen(QColor(40, 60, 110), 2));
    const QRect left(24, 40, 56, 80), right(120, 40, 56, 80);
    for (const QRect& box : {left, right}) {
        painter.setBrush(QColor(255, 255, 224));
        painter.drawRoundedRect(box, 6, 6);
    }
    painter.setPen(QPen(QColor(0, 120, 0), 3));
    // Each wire runs from the left box's right edge (24 + 56 = 80) to the right box's left edge at
    // 120, at two heights inside the boxes' span of 40 to 120.
    painter.drawLine(80, 64, 120, 64);
    painter.setPen(QPen(QColor(200, 0, 0), 3));
    painter.drawLine(80, 96, 120, 96);
    painter.setPen(QPen(QColor(40, 60, 110), 1));
    painter.setBrush(QColor(40, 60, 110));
    for (const int y : {64, 96}) {
        painter.drawEllipse(QPoint(80, y), 3, 3);
        painter.drawEllipse(QPoint(120, y), 3, 3);
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    // The caption band starts at 124, just below the boxes' bottom edge at 120.
    painter.drawText(QRect(0, 124, 200, 30), Qt::AlignCenter, "ORN");
    return picture;
}

}  // namespace

QPixmap ProgramBitmap(int resource) {
    return resource == kProductPicture ? ProductPicture() : QPixmap();
}

TAboutDialog::TAboutDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutDialog");
    setWindowTitle("About");
    setFixedSize(474, 287);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(20, 64, 200, 200);
    Image1->setAlignment(Qt::AlignCenter);

    NameLabel = new QLabel(this);
    NameLabel->setObjectName("NameLabel");
    NameLabel->setGeometry(20, 8, 394, 39);
    QFont title = NameLabel->font();
    title.setFamily("DejaVu Sans");
    title.setPixelSize(32);
    NameLabel->setFont(title);

    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName("VersionLabel");
    // Only positioned here: the filled constructor sizes it with adjustSize once it has set the
    // text.
    VersionLabel->move(308, 118);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(310, 240, 75, 25);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutDialog::TAboutDialog(QWidget* owner, const std::string& fileName,
                           const std::string& productTitle, int bitmapResource, bool transparent)
    : TAboutDialog(owner) {
    NameLabel->setText(QString::fromStdString(productTitle));
    VersionLabel->setText(QString::fromStdString("Build: " + QN::util::FileVersionText(fileName)));
    VersionLabel->adjustSize();
    if (bitmapResource > 0) {
        QPixmap picture = ProgramBitmap(bitmapResource);
        // A null picture, from a number ProgramBitmap does not know, skips the mask and leaves
        // Image1 showing nothing.
        if (!picture.isNull() && transparent) {
            // The class library's automatic transparent colour: the bottom-left pixel's.
            const QImage image = picture.toImage();
            picture.setMask(QBitmap::fromImage(
                image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
        }
        Image1->setPixmap(picture);
    }
}
