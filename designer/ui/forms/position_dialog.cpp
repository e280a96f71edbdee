/*
 * The Position dialog has fixed-size X and Y line edits with OK and Cancel. SetXY fills the edits
 * with decimal text, and GetX and GetY parse them with StrToIntDef, falling back to the caller's
 * default.
 */
#include "designer/ui/forms/position_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designer/ui/forms/dialog_buttons.h"
#include "designer/ui/logic/property_edit_numbers.h"

TPositionForm* PositionForm = nullptr;

TPositionForm::TPositionForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PositionForm");
    setWindowTitle("Position");
    // A title bar and a close button only, with a fixed-size hint, so the dialog cannot be
    // resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    XEdit = new QLineEdit("0", this);
    XEdit->setObjectName("XEdit");
    YEdit = new QLineEdit("0", this);
    YEdit->setObjectName("YEdit");
    auto* xLabel = new QLabel("X:", this);
    // The buddy ties each label to its edit for focus.
    xLabel->setBuddy(XEdit);
    auto* yLabel = new QLabel("Y:", this);
    yLabel->setBuddy(YEdit);

    OkBtn = NewOkButton(this);
    CancelBtn = NewCancelButton(this);

    auto* fields = new QGridLayout;
    fields->addWidget(xLabel, 0, 0);
    fields->addWidget(XEdit, 0, 1);
    fields->addWidget(yLabel, 0, 2);
    fields->addWidget(YEdit, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // The fixed size overrides the layout's own size hint.
    setFixedSize(317, 93);
}

void TPositionForm::SetXY(std::int32_t x, std::int32_t y) {
    XEdit->setText(QString::number(x));
    YEdit->setText(QString::number(y));
}

std::int32_t TPositionForm::GetX(std::int32_t def) const {
    // "12" gives 12, while "1.5" gives def, because a decimal point is not among the accepted
    // characters.
    return QN::ui::StrToIntDef(XEdit->text().toStdString(), def);
}

std::int32_t TPositionForm::GetY(std::int32_t def) const {
    return QN::ui::StrToIntDef(YEdit->text().toStdString(), def);
}
