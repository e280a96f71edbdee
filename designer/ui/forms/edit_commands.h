#pragma once

#include <QObject>

class QAction;
class QLabel;
class QMenu;
class TMainForm;

// The Edit menu of the main window, placed before Tools: the module view's zoom, and the zoom of
// the page in front in the status bar. The commands act on the module page in front and do
// nothing on the Home page.
class EditCommands : public QObject {
    Q_OBJECT

public:
    // A child of form, which it fills with its menu and status panel.
    explicit EditCommands(TMainForm& form);

    // The enabled states and the zoom panel as the page in front has them.
    void UpdateStates();

    QMenu* EditMenu = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* FitDrawing1 = nullptr;
    QAction* ActualSize1 = nullptr;
    QLabel* ZoomPanel = nullptr;

private:
    QAction* Command(const char* name, const QString& text, const QList<QKeySequence>& keys,
                     void (EditCommands::*handler)());
    void CreateMenu();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void FitDrawing1Click();
    void ActualSize1Click();

    TMainForm& form_;
};
