#include "designer/ui/forms/folder_form.h"

TFolderForm* FolderForm = nullptr;

TFolderForm::TFolderForm(QWidget* owner) : QDialog(owner) {
    setObjectName("FolderForm");
    setWindowTitle("Manage Directories");
}
