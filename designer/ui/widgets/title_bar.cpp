/*
 * Builds a framed panel of fixed 26-pixel height on a set background colour, with the caption in
 * bold at the left and a stretch after it, so AddWidget's widgets sit right-aligned.
 */
#include "designer/ui/widgets/title_bar.h"

TitleBar::TitleBar(const std::string& caption, QWidget* parent)
    : QFrame(parent),
      label_(new QLabel(QString::fromStdString(caption), this)),
      layout_(new QHBoxLayout(this)) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(214, 223, 238));
    setPalette(pal);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    layout_->setContentsMargins(6, 1, 2, 1);
    layout_->setSpacing(1);
    layout_->addWidget(label_);
    layout_->addStretch(1);
    setFixedHeight(26);
}
