#pragma once

#include <QDialog>

// "Port Connections": created once with the application and reused.
class TPortForm : public QDialog {
    Q_OBJECT

public:
    explicit TPortForm(QWidget* owner);
};

extern TPortForm* PortForm;
