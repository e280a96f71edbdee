#include "designer/ui/forms/packages.h"

TPackageForm* PackageForm = nullptr;

TPackageForm::TPackageForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PackageForm");
    setWindowTitle("Packages");
}
