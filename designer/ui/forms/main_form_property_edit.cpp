// Property edits: the ellipsis editors, the pick lists that apply at once, and the validation of
// typed values with the renames they carry.
#include "designer/ui/forms/main_form.h"

void TMainForm::PropertyListEditButtonClick(QObject*) {
    // TODO: the ellipsis editors.
}

void TMainForm::PropertyListStringsChange(QObject*) {
    // TODO: the pick-list rows.
}

void TMainForm::PropertyListValidate(QObject*, int, int, const std::string&, const std::string&) {
    // TODO: typed values and renames.
}

void TMainForm::PropertyListKeyPress(QObject*, char&) {
    // TODO: Enter validates the current row.
}

bool TMainForm::CheckName(const std::string&) {
    // TODO: reserved characters and uniqueness.
    return true;
}
