#include "designer/ui/forms/port_grid.h"

TPortForm* PortForm = nullptr;

TPortForm::TPortForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PortForm");
    setWindowTitle("Port Connections");
}
