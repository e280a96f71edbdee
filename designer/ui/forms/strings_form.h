#pragma once

#include <QDialog>

// "Strings": created once with the application and reused.
class TStringsForm : public QDialog {
    Q_OBJECT

public:
    explicit TStringsForm(QWidget* owner);
};

extern TStringsForm* StringsForm;
