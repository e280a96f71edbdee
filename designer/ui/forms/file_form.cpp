#include "designer/ui/forms/file_form.h"

#include <vector>

#include "designer/ui/seams/ui_services.h"

TFileForm* FileForm = nullptr;

TFileForm::TFileForm(QWidget* owner) : TConfigurationListsForm(owner, "FileForm", "Files", false) {
    resize(635, 339);
}

std::string TFileForm::AskForEntry() {
    QN::ui::FileDialogOptions options;
    options.filter = "Library Files (*.lib)|*.lib|All Files (*.*)|*.*";
    const std::vector<std::string> files = QN::ui::Dialogs().OpenFiles(options);
    if (files.empty()) return {};
    const std::string& file = files.front();
    const std::size_t separator = file.find_last_of("/\\");
    return separator == std::string::npos ? file : file.substr(separator + 1);
}
