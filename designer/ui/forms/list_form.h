#pragma once

#include "designer/ui/forms/configuration_lists_form.h"

// "Additional Defines": the preprocessor defines per configuration. Created once with the
// application and reused.
class TListForm : public TConfigurationListsForm {
    Q_OBJECT

public:
    explicit TListForm(QWidget* owner);

protected:
    // An input box "Add String" asking "Enter new string", starting empty.
    std::string AskForEntry() override;
};

extern TListForm* ListForm;
