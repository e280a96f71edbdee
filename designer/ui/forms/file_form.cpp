/*
 * Builds the library list editor on the shared configuration-lists base and gives it an add step
 * that lets the user pick library files.
 */
#include "designer/ui/forms/file_form.h"

#include <vector>

#include "designer/ui/seams/ui_services.h"
#include "util/paths.h"

TFileForm* FileForm = nullptr;

TFileForm::TFileForm(QWidget* owner) : TConfigurationListsForm(owner, "FileForm", "Files", false) {
    resize(635, 339);
}

std::string TFileForm::AskForEntry() {
    QN::ui::FileDialogOptions options;
    options.filter = "Library Files (*.lib)|*.lib|All Files (*.*)|*.*";
    const std::vector<std::string> files = QN::ui::Dialogs().OpenFiles(options);
    // An empty selection gives back an empty string.
    if (files.empty()) return {};
    // Of several chosen files, only the first one's name is kept.
    return QN::util::FileName(files.front());
}
