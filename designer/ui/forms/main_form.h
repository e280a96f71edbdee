#pragma once

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/command_states.h"
#include "designer/ui/logic/property_page.h"
#include "designer/ui/forms/module_window.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class CategoryButtons;
class EditCommands;
class HelpView;
class KeyForwarder;
class ModulePageControl;
class TTabSheet;
class TitleBar;
class TModuleForm;
class ValueListEditor;

// The class library's close actions, as FormClose decides them.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window: tool bar, menus, the page control with the Home page and one page per open
// module, the module palette, the project tree, the property inspector and the status bar.
// Components keep their names as objectNames; handlers keep their names and take the sender
// (unused) first. Every handler bound to a signal runs inside Guard (app/guarded.h).
//
// Its code is split by concern: main_form.cpp (components, start and close), main_form_frame.cpp
// (pages, timers, activation, popup), main_form_project.cpp, main_form_modules.cpp,
// main_form_tree.cpp, main_form_pages.cpp, main_form_palette.cpp, main_form_property_edit.cpp
// (property edits) and main_form_tools.cpp (outside tools, build, run, export, print, About).
class TMainForm : public QMainWindow, public ModuleWindow {
    Q_OBJECT

public:
    // Opens the project named by arguments[1], or starts a new one, and shows the About box.
    explicit TMainForm(QWidget* owner, const QStringList& arguments = {});
    ~TMainForm() override;

    // --- Data members
    // Whether the project has unsaved changes. Setting it also refreshes the caption's "*".
    bool IsModified() const { return modified_; }
    void SetModified(bool modified);
    void SetModified() override { SetModified(true); }
    KeyForwarder* KeyboardHook = nullptr;  // owned by the window (a child object)
    int PaletteMouseY = 0;

    // --- Components
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* Panel1 = nullptr;
    QToolButton* NewProjectBtn = nullptr;
    QToolButton* OpenProjectBtn = nullptr;
    QToolButton* SaveProjectBtn = nullptr;
    QToolButton* ProjectSaveAsBtn = nullptr;
    QToolButton* PrintBtn = nullptr;
    QToolButton* ProjectBuildBtn = nullptr;
    QToolButton* BuildBtn = nullptr;
    QToolButton* ExportBtn = nullptr;
    QToolButton* RunBtn = nullptr;
    QToolButton* TracerBtn = nullptr;
    QToolButton* LogBtn = nullptr;

    QSplitter* Splitter1 = nullptr;
    QWidget* Panel5 = nullptr;
    QSplitter* Splitter2 = nullptr;
    TitleBar* Panel7 = nullptr;
    QToolButton* NewModuleBtn = nullptr;
    QToolButton* OpenModuleBtn = nullptr;
    QToolButton* DeleteBtn = nullptr;
    QToolButton* UpBtn = nullptr;
    QToolButton* DownBtn = nullptr;
    QTreeWidget* DesignTree = nullptr;
    QWidget* Panel8 = nullptr;
    TitleBar* Panel9 = nullptr;
    ValueListEditor* PropertyList = nullptr;

    QWidget* Panel10 = nullptr;
    TitleBar* Panel11 = nullptr;
    ModulePageControl* ModulePages = nullptr;
    TTabSheet* HomeTabSheet = nullptr;
    HelpView* CppWebBrowser1 = nullptr;
    QWidget* Panel2 = nullptr;
    CategoryButtons* CategoryButtons1 = nullptr;

    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 5> StatusPanels{};

    // The commands, each shared by its menu item and its tool button; named as the menu items.
    QAction* StartNewProject1 = nullptr;
    QAction* OpenProject1 = nullptr;
    QAction* SaveProject1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* AddNewModule1 = nullptr;
    QAction* OpenModule1 = nullptr;
    QAction* Packages1 = nullptr;
    QAction* OpenInIDE1 = nullptr;
    QAction* BuildProject1 = nullptr;
    QAction* ExportPackage1 = nullptr;
    QAction* RunTestModules1 = nullptr;
    QAction* StartTracer1 = nullptr;
    QAction* ShowLogFile1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help2 = nullptr;
    // The project manager's commands, which have no menu item.
    QAction* DeleteCommand = nullptr;
    QAction* UpCommand = nullptr;
    QAction* DownCommand = nullptr;

    QTimer* MainTimer = nullptr;
    QTimer* DrawTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    QMenu* ModulePopupMenu = nullptr;
    QAction* Print3 = nullptr;
    QAction* QuickPrint1 = nullptr;
    QAction* OpeninVisualStudio1 = nullptr;
    QAction* Refresh2 = nullptr;

    // The Edit menu's commands and their status panel (a child of the window).
    EditCommands* Edits = nullptr;

    // --- Status bar
    void SetPanelText(int panel, const std::string& text) override;
    std::string PanelText(int panel) const;

    // --- Life cycle
    void FormClose(QObject* Sender, TCloseAction& Action);
    bool ForwardKey(std::uint16_t key);
    void ShowHelpPage();

    // --- Frame: pages, timers, activation, popup
    TModuleForm* ActiveModuleForm() const;
    QN::Designer::Module* CurrentModule() const;
    void AddModulePage(const std::string& moduleName);
    void OpenModulePage(QN::Designer::Module* module);
    void ActivateModulePage(const std::string& moduleName);
    void HidePalette() override;
    bool PaletteShown() const override;
    void ShowPalette() override;
    void PopupModuleMenu(const QPoint& globalAt) override;
    void UpdateCaption();
    void ModulePagesChanging(QObject* Sender, int leavingIndex);
    void ModulePagesChange(QObject* Sender);
    void MainTimerTimer(QObject* Sender);
    void DrawTimerTimer(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void Timer2Timer(QObject* Sender);
    void ApplicationEvents1Activate(QObject* Sender);
    void ModulePopupMenuPopup(QObject* Sender);
    void Print3Click(QObject* Sender);
    void QuickPrint1Click(QObject* Sender);
    void OpeninVisualStudio1Click(QObject* Sender);
    void Refresh2Click(QObject* Sender);
    void CategoryButtons1MouseMove(QObject* Sender, int y);
    // The module page of that caption (from index 1 on), or -1.
    int FindModulePage(const std::string& moduleName) const;
    // Every open module editor, in page order.
    std::vector<TModuleForm*> ModuleForms() const;
    // Empties every open editor's selection: call after anything that moves modules in the
    // project's list, since selections point into them.
    void ClearEditorSelections();

    // --- Project commands
    void NewProjectBtnClick(QObject* Sender);
    void OpenProjectBtnClick(QObject* Sender);
    void OpenProject(const std::string& file);
    void SaveProjectBtnClick(QObject* Sender);
    void ProjectSaveAsBtnClick(QObject* Sender);
    // With unsaved changes, asks whether to save them first; false when the caller must stop.
    bool ConfirmReplace();
    // Saves, records the file as recent and clears the modified mark; false (mark kept) on failure.
    bool SaveProject();
    // Saves and returns "" or, when the save failed, the text of its failure box.
    std::string TrySaveProject();

    // --- Module commands
    void NewModuleBtnClick(QObject* Sender);
    void OpenModuleBtnClick(QObject* Sender);
    void DeleteBtnClick(QObject* Sender);
    void UpBtnClick(QObject* Sender);
    void DownBtnClick(QObject* Sender);

    // --- Project tree
    void RebuildTree();
    void RefreshFolder(const std::string& folder) override;
    void ShowSelection() override;
    void ShowSelectedNode() override { DesignTreeChange(nullptr, nullptr); }
    QTreeWidgetItem* ActiveModuleNode() const;
    QTreeWidgetItem* FindFolderNode(const std::string& folder) const;
    QTreeWidgetItem* FindElementNode(const std::string& name, const std::string& folder) const;
    void DesignTreeChange(QObject* Sender, QTreeWidgetItem* Node);
    void DesignTreeGetImageIndex(QObject* Sender, QTreeWidgetItem* Node);
    void DesignTreeGetSelectedIndex(QObject* Sender, QTreeWidgetItem* Node);
    // The first child of the first root, or null.
    QTreeWidgetItem* ProjectNode() const;
    QTreeWidgetItem* SelectedNode() const;
    // Selects a node as a user would: the tree's change handler runs.
    void SelectNode(QTreeWidgetItem* node);
    static int NodeImageIndex(const QTreeWidgetItem* node);
    static std::string NodeText(const QTreeWidgetItem* node);

    // --- Property pages
    void ShowDesignerProperties();
    void ShowProjectProperties();
    void ShowModuleProperties(const std::string& moduleName);
    void ShowPortProperties(const QN::Designer::PortBase* port);
    void ShowInstanceProperties(const QN::Designer::Instance* instance);
    void ShowWireProperties(const QN::Designer::Wire* wire);
    void ShowHandlerProperties(const QN::Designer::EHandler* handler);
    void ShowFunctionProperties(const QN::Designer::Function* function);
    void ShowTextProperties(const QN::Designer::Text* text);
    void PropertyListDrawCell(QObject* Sender);

    // --- Property edits (main_form_property_edit.cpp)
    void PropertyListEditButtonClick(QObject* Sender);
    void PropertyListStringsChange(QObject* Sender);
    void PropertyListValidate(QObject* Sender, int ACol, int ARow, const std::string& KeyName,
                              const std::string& KeyValue);
    void PropertyListKeyPress(QObject* Sender, char& Key);
    bool CheckName(const std::string& name);

    // --- Palette and preview
    QTreeWidgetItem* FindPaletteCategory(const std::string& caption) const;
    QTreeWidgetItem* FindCategoryButton(QTreeWidgetItem* category,
                                        const std::string& caption) const;
    QTreeWidgetItem* FindPaletteItem(const std::string& category, const std::string& caption) const;
    QTreeWidgetItem* AddPaletteCategory(const std::string& caption);
    QTreeWidgetItem* AddPaletteButton(const std::string& category, const std::string& caption);
    void DeletePaletteButton(const std::string& category, const std::string& caption);
    void ClearPaletteSelection() override;
    std::string SelectedPaletteModule() const override;
    void ShowInstancePreview(const std::string& qualifiedName);
    void CategoryButtons1HotButton(QObject* Sender, QTreeWidgetItem* Button);
    void CategoryButtons1SelectedItemChange(QObject* Sender, QTreeWidgetItem* Button);
    // The qualified module name a palette button stands for.
    static std::string ButtonModuleName(const QTreeWidgetItem* button);
    void CollapseCategory(QTreeWidgetItem* category);

    // --- Outside tools, build, run, export, print, About (main_form_tools.cpp)
    void PrintBtnClick(QObject* Sender);
    void ProjectOpenIDEClick(QObject* Sender);
    void BuildBtnClick(QObject* Sender);
    void ExportBtnClick(QObject* Sender);
    void RunBtnClick(QObject* Sender);
    void TracerBtnClick(QObject* Sender);
    void LogBtnClick(QObject* Sender);
    void Packages1Click(QObject* Sender);
    void Help2Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);

    // --- Long commands
    // While a long command pumps the event loop, commands that would free or replace what it
    // uses (New, Open, close, module delete, another long command) are refused; closing the
    // window is ignored until it ends. Long commands hold a BusyScope while they run.
    bool IsBusy() const { return busy_ > 0; }
    class BusyScope {
    public:
        explicit BusyScope(TMainForm& form) : form_(form) { ++form_.busy_; }
        ~BusyScope() { --form_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TMainForm& form_;
    };

    // Warnings of an open, a load, a package import or a reload, all in one box; none, no box.
    void ShowWarnings(const std::vector<std::string>& warnings);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateComponents();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateProjectManager();
    void CreateCentre();
    void CreateStatusBar();
    void CreateTimers();
    void ConnectHandlers();
    void RestorePosition();
    void WritePosition();
    // Sets the window's own area so that, with the frame it has now, the outer bounds are the
    // restored ones; done once a frame is there.
    void FitRestoredBounds();
    // Asks whether to save a modified project before it is replaced; false when the caller must
    // stop (Cancel, or a save that did not happen).
    bool SaveBeforeReplacing();
    // The Save As steps; false when the user cancelled or the save failed.
    bool SaveAs();
    // Frees every module page from the last down to index 1.
    void FreeModulePages();
    void AddTreeModuleNode(const QN::Designer::Module& module, bool withFolders);
    void ImportPackagesFromFolder(std::vector<std::string>& warnings);
    void MoveModuleNode(int direction);
    void ShowPage(const QN::ui::PropertyPage& page);
    // What the commands' states depend on, and those states applied to actions and buttons.
    QN::ui::WindowState ReadWindowState() const;
    void ApplyCommandStates(const QN::ui::CommandStates& states);

    bool modified_ = false;
    int busy_ = 0;
    // The outer bounds the start asked for, until the window manager's frame is known.
    std::optional<QN::ui::WindowBounds> restoredOuter_;
};

extern TMainForm* MainForm;
