#pragma once

#include <QDialog>

// "Additional Defines": created once with the application and reused.
class TListForm : public QDialog {
    Q_OBJECT

public:
    explicit TListForm(QWidget* owner);
};

extern TListForm* ListForm;
