#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "designer/ui/logic/property_edit_lists.h"

class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

// The design the three per-configuration list dialogs share: five tabs, the first for the entries
// every configuration shares, each other showing the shared entries followed by its own. Each
// dialog differs in its caption, how it asks for a new entry and how many entries may be chosen.
class TConfigurationListsForm : public QDialog {
    Q_OBJECT

public:
    // Shows the five lists (all configurations, Debug, DebugDll, Release, ReleaseDll) modally;
    // after OK replaces them and returns true, otherwise leaves them and returns false.
    bool Execute(std::string& all, std::string& debug, std::string& debugDll, std::string& release,
                 std::string& releaseDll);

    // The list box of the active tab, or null.
    QListWidget* CurrentBox() const;
    // Asks for one entry and adds it to the active tab; nothing for a cancelled or empty answer.
    void AddBtnClick();
    void RemoveBtnClick();
    // The adding rule for one entry on the active tab.
    void AddEntry(const std::string& entry);

    QTabWidget* PageControl1 = nullptr;
    std::array<QWidget*, QN::ui::kListBoxCount> Sheets{};  // BaseSheet, DebugSheet, ...
    QListWidget* BaseBox = nullptr;
    QListWidget* DebugBox = nullptr;
    QListWidget* DebugDllBox = nullptr;
    QListWidget* ReleaseBox = nullptr;
    QListWidget* ReleaseDllBox = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    TConfigurationListsForm(QWidget* owner, const char* name, const char* caption,
                            bool multiSelect);
    // The entry the user gives, "" when none.
    virtual std::string AskForEntry() = 0;

private:
    std::array<QListWidget*, QN::ui::kListBoxCount> Boxes() const;
    void ShowLists();

    QN::ui::PerConfigurationLists lists_;
};
