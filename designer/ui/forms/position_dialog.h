#pragma once

#include <QDialog>

// "Position": created once with the application and reused.
class TPositionForm : public QDialog {
    Q_OBJECT

public:
    explicit TPositionForm(QWidget* owner);
};

extern TPositionForm* PositionForm;
