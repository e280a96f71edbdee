#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

// "Position": edits a point. Created once with the application and reused.
class TPositionForm : public QDialog {
    Q_OBJECT

public:
    explicit TPositionForm(QWidget* owner);

    void SetXY(std::int32_t x, std::int32_t y);
    // The edit's integer, or def when it holds none (blanks, sign, decimal or hexadecimal digits;
    // anything else or a value beyond 32 bits gives def).
    std::int32_t GetX(std::int32_t def) const;
    std::int32_t GetY(std::int32_t def) const;

    QLineEdit* XEdit = nullptr;
    QLineEdit* YEdit = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

extern TPositionForm* PositionForm;
