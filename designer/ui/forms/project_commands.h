#pragma once

#include <optional>
#include <string>
#include <vector>

class QAction;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;
class DesignPages;
class MainFrame;
class ModuleCommands;
class Palette;
class ProjectTree;

// The project's commands of the File menu: start a new project, open one, save, save as; and the
// question whether to save a modified project before it is replaced or the window closes.
class ProjectCommands {
public:
    ProjectCommands(QWidget& window, MainFrame& frame, DesignPages& pages, ProjectTree& tree,
                    Palette& palette, ModuleCommands& modules);

    QAction* StartNewProject1 = nullptr;
    QAction* OpenProject1 = nullptr;
    QAction* SaveProject1 = nullptr;
    QAction* SaveAs1 = nullptr;

    QToolButton* NewProjectBtn = nullptr;
    QToolButton* OpenProjectBtn = nullptr;
    QToolButton* SaveProjectBtn = nullptr;
    QToolButton* ProjectSaveAsBtn = nullptr;

    void AddButtons(QToolBar& bar);

    void NewProjectBtnClick(QObject* Sender);
    void OpenProjectBtnClick(QObject* Sender);
    // true when the project was opened; on false the open project stays as it was.
    bool OpenProject(const std::string& file);
    void SaveProjectBtnClick(QObject* Sender);
    void ProjectSaveAsBtnClick(QObject* Sender);
    // Saves, records the file as recent and clears the modified mark; false (mark kept) on failure.
    bool SaveProject();
    // Saves and returns nothing; an empty text when the user would not replace another
    // project's module files (nothing is written); else the text of the save's failure box.
    std::optional<std::string> TrySaveProject();
    // The save itself; reload tells that the user answered Reload (nothing was written).
    std::optional<std::string> TrySave(bool& reload);
    bool reloaded_ = false;  // the last save stopped and the project was opened anew
    // With unsaved changes, asks whether to save them first; false when the caller must stop.
    bool ConfirmReplace();
    // Saves whether modified or not: in place, or through Save As for a project that never had a
    // file; false when nothing was saved (cancelled, refused or failed), the mark as it was.
    bool SaveInPlaceOrAs();

private:
    static bool NeverSaved();
    // The Save As steps; false when the user cancelled or the save failed.
    bool SaveAs();
    void ImportPackagesFromFolder(std::vector<std::string>& warnings);

    MainFrame& frame_;
    DesignPages& pages_;
    ProjectTree& tree_;
    Palette& palette_;
    ModuleCommands& modules_;
};
