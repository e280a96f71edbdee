/*
 * Makes the OK and Cancel buttons as children of the dialog, each wired to accept or reject it, so
 * the dialog's result tells which one was clicked.
 */
#include "designer/ui/forms/dialog_buttons.h"

#include <QDialog>
#include <QPushButton>

QPushButton* NewOkButton(QDialog* dialog) {
    auto* button = new QPushButton("OK", dialog);
    button->setObjectName("OkBtn");
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

QPushButton* NewCancelButton(QDialog* dialog) {
    auto* button = new QPushButton("Cancel", dialog);
    button->setObjectName("CancelBtn");
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}
