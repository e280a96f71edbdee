/*
 * Constructs the shared Build dialog; only its name and title are set.
 */
#include "designer/ui/forms/info.h"

TInfoForm* InfoForm = nullptr;

TInfoForm::TInfoForm(QWidget* owner) : QDialog(owner) {
    setObjectName("InfoForm");
    setWindowTitle("Build");
}
