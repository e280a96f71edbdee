#include "designer/ui/forms/memo_form.h"

TMemoForm* MemoForm = nullptr;

TMemoForm::TMemoForm(QWidget* owner) : QDialog(owner) {
    setObjectName("MemoForm");
    setWindowTitle("Output");
}
