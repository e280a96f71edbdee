#pragma once

#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;
class DesignPages;
class MainFrame;
class Palette;
class ProjectTree;
class PropertyPanel;
class TitleBar;

namespace QN::Designer {
class Module;
}

// The project manager's commands on modules: add a new one, open module files into the project,
// delete the selected node, move a module up or down; and the import of packages.
class ModuleCommands {
public:
    ModuleCommands(QWidget& window, MainFrame& frame, DesignPages& pages, ProjectTree& tree,
                   Palette& palette, PropertyPanel& properties);

    QAction* AddNewModule1 = nullptr;
    QAction* OpenModule1 = nullptr;
    QAction* Packages1 = nullptr;
    // The project manager's commands, which have no menu item.
    QAction* DeleteCommand = nullptr;
    QAction* UpCommand = nullptr;
    QAction* DownCommand = nullptr;
    // Stops listing a module the project could not read; offered by its node's popup menu.
    QAction* RemoveFromProject1 = nullptr;
    QMenu* UnreadModuleMenu = nullptr;

    QToolButton* NewModuleBtn = nullptr;
    QToolButton* OpenModuleBtn = nullptr;
    QToolButton* DeleteBtn = nullptr;
    QToolButton* UpBtn = nullptr;
    QToolButton* DownBtn = nullptr;

    // Adds a new module of that name to the project with its page, node and palette button.
    void AddModulePage(const std::string& moduleName);
    // The page of a module the project holds, or its package's palette button.
    void OpenModulePage(QN::Designer::Module* module);
    // The same for each of the modules, their palette buttons added at once.
    void OpenModulePages(const std::vector<QN::Designer::Module*>& modules);
    // Whether the delete and move buttons show.
    void ShowTreeButtons(bool deleteVisible, bool moveVisible);

    void NewModuleBtnClick(QObject* Sender);
    void OpenModuleBtnClick(QObject* Sender);
    void DeleteBtnClick(QObject* Sender);
    void UpBtnClick(QObject* Sender);
    void DownBtnClick(QObject* Sender);
    void RemoveFromProject1Click(QObject* Sender);
    void Packages1Click(QObject* Sender);

private:
    void MoveModuleNode(int direction);
    // Leaves the active editor with the arrow tool and nothing selected.
    void ResetActiveEditor();

    MainFrame& frame_;
    DesignPages& pages_;
    ProjectTree& tree_;
    Palette& palette_;
    PropertyPanel& properties_;
};
