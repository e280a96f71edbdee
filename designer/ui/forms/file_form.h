#pragma once

#include "designer/ui/forms/configuration_lists_form.h"

// "Files": the libraries each configuration links. Created once with the application and
// reused.
class TFileForm : public TConfigurationListsForm {
    Q_OBJECT

public:
    explicit TFileForm(QWidget* owner);

protected:
    // An open-file dialog for libraries; the chosen file's name without its folder.
    std::string AskForEntry() override;
};

extern TFileForm* FileForm;
