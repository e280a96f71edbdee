#pragma once

#include "designer/ui/forms/configuration_lists_form.h"

// "Manage Directories": the include and link folders per configuration. Created once with the
// application and reused.
class TFolderForm : public TConfigurationListsForm {
    Q_OBJECT

public:
    explicit TFolderForm(QWidget* owner);

protected:
    // A folder picker headed "Select Folder"; the chosen folder's full path.
    std::string AskForEntry() override;
};

extern TFolderForm* FolderForm;
