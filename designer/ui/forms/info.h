#pragma once

#include <QDialog>

// "Info": created once with the application and reused.
class TInfoForm : public QDialog {
    Q_OBJECT

public:
    explicit TInfoForm(QWidget* owner);
};

extern TInfoForm* InfoForm;
