#include "designer/ui/forms/strings_form.h"

TStringsForm* StringsForm = nullptr;

TStringsForm::TStringsForm(QWidget* owner) : QDialog(owner) {
    setObjectName("StringsForm");
    setWindowTitle("Strings");
}
