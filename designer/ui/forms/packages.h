#pragma once

#include <QDialog>

// "Packages": created once with the application and reused.
class TPackageForm : public QDialog {
    Q_OBJECT

public:
    explicit TPackageForm(QWidget* owner);
};

extern TPackageForm* PackageForm;
