#pragma once

#include <QDialog>

// "Output": created once with the application and reused.
class TMemoForm : public QDialog {
    Q_OBJECT

public:
    explicit TMemoForm(QWidget* owner);
};

extern TMemoForm* MemoForm;
