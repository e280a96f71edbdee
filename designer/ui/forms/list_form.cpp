#include "designer/ui/forms/list_form.h"

TListForm* ListForm = nullptr;

TListForm::TListForm(QWidget* owner) : QDialog(owner) {
    setObjectName("ListForm");
    setWindowTitle("Additional Defines");
}
