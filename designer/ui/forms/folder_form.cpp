#include "designer/ui/forms/folder_form.h"

#include <QPushButton>

#include "designer/ui/seams/ui_services.h"

TFolderForm* FolderForm = nullptr;

TFolderForm::TFolderForm(QWidget* owner)
    : TConfigurationListsForm(owner, "FolderForm", "Manage Directories", true) {
    // Its Cancel is both the Escape button and the default one.
    CancelBtn->setDefault(true);
    resize(648, 331);
}

std::string TFolderForm::AskForEntry() {
    return QN::ui::Dialogs().BrowseFolder("Select Folder", std::string());
}
