#pragma once

// The designer's window over a small project, with a dialog seam whose modal dialogs a test fills
// in: the window tests of the property edits open editors from the grid as a user would.

#include <QDialog>
#include "designer/ui/forms/project_commands.h"

#include <functional>
#include <string>

#include "ui_fixture.h"

class QTreeWidgetItem;
class TMainForm;

namespace QN::testing {

// Modal dialogs run a test's script, which changes the dialog's controls and says how it closed.
class ScriptedDialogs : public FakeDialogs {
public:
    std::function<int(QDialog&)> onModal;
    int ExecModal(QDialog& dialog) override;
};

class PropertyWindowTest : public UiTest {
protected:
    PropertyWindowTest();

    // Starts the window on the project: module "top" (open, with every kind of element) and
    // module "sub" (open, instantiated in top), in the test's folder as if opened from there
    // (nothing is written yet).
    TMainForm& StartOnProject();

    // The node at a path of texts below the project node ("top", "Ports", "in1"); null if none.
    QTreeWidgetItem* Node(const std::vector<std::string>& path) const;
    // Selects the node as a user would and makes the row of key current with its editor open.
    void Select(const std::vector<std::string>& path);
    void EnterRow(const std::string& key);
    // Clicks the ellipsis button of the current row.
    void ClickEllipsis();
    // Types text into the current row's editor, replacing what it held, and presses Enter.
    void TypeAndEnter(const std::string& text);
    // Picks a pick-list entry of the current row as a user would.
    void Pick(const std::string& entry);

    std::string Row(const std::string& key) const;

    ScriptedDialogs* scripted = nullptr;
    TMainForm* form = nullptr;
};

}  // namespace QN::testing
