/*
 * Builds the defines list editor on the configuration-lists base; its add step asks for one line
 * of text.
 */
#include "designer/ui/forms/list_form.h"

#include <QInputDialog>
#include <QLineEdit>

TListForm* ListForm = nullptr;

TListForm::TListForm(QWidget* owner)
    : TConfigurationListsForm(owner, "ListForm", "Additional Defines", false) {
    resize(635, 339);
}

std::string TListForm::AskForEntry() {
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Add String", "Enter new string",
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled box and an accepted empty box both give back an empty string.
    return ok ? text.toStdString() : std::string();
}
