#pragma once

#include <QObject>

#include <optional>
#include <string>

#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/project_commit.h"

class QAction;
class QLabel;
class QMenu;
class TMainForm;
class TModuleForm;

// The Edit menu of the main window, placed before Tools: Undo and Redo of the module page in
// front from the project's edit history, which it keeps, and the module view's zoom, with the
// zoom of the page in front in the status bar. The commands act on the module page in front and
// do nothing on the Home page; while a text field has the focus, Undo and Redo are its own.
class EditCommands : public QObject {
    Q_OBJECT

public:
    // A child of form, which it fills with its menu and status panel.
    explicit EditCommands(TMainForm& form);
    ~EditCommands() override;

    QN::Editor::EditHistory& History() { return history_; }

    // The menu texts, the enabled states and the zoom panel as the page in front has them.
    void UpdateStates();

    QMenu* EditMenu = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* FitDrawing1 = nullptr;
    QAction* ActualSize1 = nullptr;
    QLabel* ZoomPanel = nullptr;

private:
    QAction* Command(const char* name, const QString& text, const QList<QKeySequence>& keys,
                     void (EditCommands::*handler)());
    void CreateMenu();
    void Undo1Click();
    void Redo1Click();
    // Undo (or redo) of the module page in front, and the window shown anew after it.
    void Reverse(bool undo);
    void ShowRestored(TModuleForm& editor);
    void ZoomIn1Click();
    void ZoomOut1Click();
    void FitDrawing1Click();
    void ActualSize1Click();

    TMainForm& form_;
    QN::Editor::EditHistory history_;
};

// The project's edit history, kept by the window's Edit commands; null while there is no window.
QN::Editor::EditHistory* TheEditHistory();

// A change of the project's modules made outside the module editors (the property page, the
// project tree): what it changed is committed to the edit history when the scope ends, by an
// exception too. Renames and removals of modules carry their histories along.
class ModulesChangeScope {
public:
    explicit ModulesChangeScope(std::string change);
    ~ModulesChangeScope();
    ModulesChangeScope(const ModulesChangeScope&) = delete;
    ModulesChangeScope& operator=(const ModulesChangeScope&) = delete;

private:
    std::string change_;
    std::optional<QN::Editor::ProjectCommit> commit_;
};
