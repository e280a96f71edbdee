#pragma once

#include <QDialog>

#include <string>

class QPushButton;
class QTableWidget;

// "Port Connections": a view of how an instance's pins are connected. Nothing typed into it is
// read back. Created once with the application and reused.
class TPortForm : public QDialog {
    Q_OBJECT

public:
    explicit TPortForm(QWidget* owner);

    void Clear();
    // Appends a row from "key=value": every tab becomes a blank, and the text splits at its
    // first "=" (a text without one is all key).
    void AddRow(std::string row);

    QTableWidget* PortListEditor = nullptr;
    QPushButton* OkBtn = nullptr;
};

extern TPortForm* PortForm;
