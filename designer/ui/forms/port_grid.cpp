/*
 * The "Port Connections" dialog is a two-column table of instance ports and their connections,
 * above an OK button. Callers Clear it and then call AddRow once for each "key=value" text.
 */
#include "designer/ui/forms/port_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "designer/ui/forms/dialog_buttons.h"

TPortForm* PortForm = nullptr;

TPortForm::TPortForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PortForm");
    setWindowTitle("Port Connections");

    // Starts with zero rows; AddRow appends them.
    PortListEditor = new QTableWidget(0, 2, this);
    PortListEditor->setObjectName("PortListEditor");
    PortListEditor->setHorizontalHeaderLabels({"Instance Port", "Connection"});
    PortListEditor->setColumnWidth(0, 310);
    PortListEditor->setColumnWidth(1, 330);
    PortListEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PortListEditor->verticalHeader()->hide();
    PortListEditor->setSelectionBehavior(QAbstractItemView::SelectRows);
    PortListEditor->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);

    OkBtn = NewOkButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PortListEditor);
    layout->addLayout(buttons);
    setMinimumSize(400, 300);
    resize(646, 312);
}

void TPortForm::Clear() { PortListEditor->setRowCount(0); }

void TPortForm::AddRow(std::string row) {
    // Tabs become blanks before splitting, so they never reach the cells.
    std::replace(row.begin(), row.end(), '\t', ' ');
    // Splits at the first "=" only: "A.in=net1=x" gives key "A.in" and value "net1=x". Without any
    // "=", substr(0, npos) takes the whole text as key and the value stays "".
    const std::size_t equals = row.find('=');
    const std::string key = row.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : row.substr(equals + 1);
    // Rows are appended in call order; nothing sorts them.
    const int at = PortListEditor->rowCount();
    PortListEditor->insertRow(at);
    PortListEditor->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(key)));
    PortListEditor->setItem(at, 1, new QTableWidgetItem(QString::fromStdString(value)));
}
