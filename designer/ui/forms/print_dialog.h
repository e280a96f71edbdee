#pragma once

#include <QDialog>

// "Print": created once with the application and reused.
class TPrintForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrintForm(QWidget* owner);
};

extern TPrintForm* PrintForm;
