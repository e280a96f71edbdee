#include "designer/ui/forms/position_dialog.h"

TPositionForm* PositionForm = nullptr;

TPositionForm::TPositionForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PositionForm");
    setWindowTitle("Position");
}
