#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

#include "designer/ui/editor/edit_history.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class DesignPages;
class MainFrame;
class Palette;
class ProjectTree;
class TModuleForm;

// The Edit menu of the main window, placed before Tools: Undo and Redo of the module page in
// front from the project's edit history, which it keeps, and the module view's zoom, with the
// zoom of the page in front in the status bar. The commands act on the module page in front and
// do nothing on the Home page; while a code page or a text field has the focus, Undo and Redo
// are its own, as the keys there are, and the menu says so.
class EditCommands : public QObject {
    Q_OBJECT

public:
    // A child of window, whose menu bar it joins and whose status bar shows its zoom panel. It
    // keeps the project's edit history (TheEditHistory) while it lives.
    EditCommands(QMainWindow& window, MainFrame& frame, DesignPages& pages, ProjectTree& tree,
                 Palette& palette);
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
    struct TextUndo {
        bool canUndo;
        bool canRedo;
    };
    // The widget whose keys Undo and Redo stand for: the one with the focus, or, while a menu
    // holds the focus or none has it (the menu bar driven from the keys takes it, and may leave
    // none behind once its item triggered), the one shown that had it before. Label and action
    // both ask it, so they agree.
    QWidget* EditFocus() const;
    // The typing's own undo of that widget when it is a code page or text field; none elsewhere.
    std::optional<TextUndo> FocusedTextUndo() const;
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

    QMainWindow& window_;
    MainFrame& frame_;
    DesignPages& pages_;
    ProjectTree& tree_;
    Palette& palette_;
    QN::Editor::EditHistory history_;
    QPointer<QWidget> focusBeforeMenu_;
};
