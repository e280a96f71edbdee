#pragma once

#include <QDialog>

#include <set>
#include <string>

class QListWidget;
class QPushButton;

// "Triggers": the trigger set of an event handler, as a check list of the kernel's events and the
// module's port and net names. Created once with the application and reused.
class TTriggersForm : public QDialog {
    Q_OBJECT

public:
    explicit TTriggersForm(QWidget* owner);

    // Lists the six kernel events, then the names (comma text, blanks separate too) sorted
    // without regard to case; nothing is checked afterwards.
    void SetEvents(const std::string& names);
    // Checks exactly the items whose text is in the set.
    void SetChecked(const std::set<std::string>& triggers);
    std::set<std::string> GetChecked() const;

    QListWidget* TriggerList = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

extern TTriggersForm* TriggersForm;
