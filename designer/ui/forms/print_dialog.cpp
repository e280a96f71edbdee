#include "designer/ui/forms/print_dialog.h"

TPrintForm* PrintForm = nullptr;

TPrintForm::TPrintForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PrintForm");
    setWindowTitle("Print");
}
