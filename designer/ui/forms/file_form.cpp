#include "designer/ui/forms/file_form.h"

TFileForm* FileForm = nullptr;

TFileForm::TFileForm(QWidget* owner) : QDialog(owner) {
    setObjectName("FileForm");
    setWindowTitle("Files");
}
