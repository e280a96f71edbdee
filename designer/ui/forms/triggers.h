#pragma once

#include <QDialog>

// "Triggers": created once with the application and reused.
class TTriggersForm : public QDialog {
    Q_OBJECT

public:
    explicit TTriggersForm(QWidget* owner);
};

extern TTriggersForm* TriggersForm;
