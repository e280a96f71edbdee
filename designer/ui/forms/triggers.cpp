#include "designer/ui/forms/triggers.h"

TTriggersForm* TriggersForm = nullptr;

TTriggersForm::TTriggersForm(QWidget* owner) : QDialog(owner) {
    setObjectName("TriggersForm");
    setWindowTitle("Triggers");
}
