#pragma once

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_window.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/command_states.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class DesignPages;
class KeyForwarder;
class ModuleCommands;
class OutsideTools;
class Palette;
class ProjectCommands;
class ProjectTree;
class PropertyPanel;
class TitleBar;
class WindowPlace;

// The class library's close actions, as FormClose decides them.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window: the frame that builds its collaborators, lays out their widgets and connects
// them. Each collaborator owns its widgets and handlers:
//   DesignPages      the page control: Home page with the help, one page per open module;
//   Palette          the module palette beside the pages and its instance preview;
//   PropertyPanel    the property inspector and its edits;
//   ProjectTree      the project manager's tree;
//   ModuleCommands   new, open, delete and move modules, and packages (the tree's buttons);
//   ProjectCommands  new, open, save and save as (File menu);
//   OutsideTools     print, IDE, build, export, run, tracer and log.
// The frame keeps the menus, the tool bar, the status bar, the timers with the commands' enabled
// states, the popup menu of the module pages, the modified mark and the window's position. It
// is the MainFrame the collaborators ask and the ModuleWindow the module pages ask.
// Components keep their names as objectNames; handlers keep their names and take the sender
// (unused) first. Every handler bound to a signal runs inside Guard (seams/guarded.h).
class TMainForm : public QMainWindow, public MainFrame, public ModuleWindow {
    Q_OBJECT

public:
    // Opens the project named by arguments[1], or starts a new one, and shows the About box.
    // arguments: the program, then the project file to open, as the bytes the command line gave
    // (a file name need not be valid UTF-8).
    explicit TMainForm(QWidget* owner, const std::vector<std::string>& arguments = {});
    ~TMainForm() override;

    DesignPages& Pages() const { return *pages_; }
    Palette& PalettePanel() const { return *palette_; }
    PropertyPanel& Properties() const { return *properties_; }
    ProjectTree& Tree() const { return *tree_; }
    ModuleCommands& Modules() const { return *modules_; }
    ProjectCommands& Project() const { return *project_; }
    OutsideTools& Tools() const { return *tools_; }

    // --- MainFrame
    bool IsModified() const override { return modified_; }
    void SetModified(bool modified) override;
    void ShowModifiedMark() override;
    void SetPanelText(int panel, const std::string& text) override;
    bool IsBusy() const override { return busy_ > 0; }
    void PauseRefresh() override;
    void ResumeRefresh() override;
    std::string PanelText(int panel) const;

    KeyForwarder* KeyboardHook = nullptr;  // owned by the window (a child object)

    // --- Components of the frame
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel5 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Panel10 = nullptr;
    TitleBar* Panel11 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 5> StatusPanels{};

    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help2 = nullptr;

    QTimer* MainTimer = nullptr;
    QTimer* DrawTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    QMenu* ModulePopupMenu = nullptr;
    QAction* Print3 = nullptr;
    QAction* QuickPrint1 = nullptr;
    QAction* OpeninVisualStudio1 = nullptr;
    QAction* Refresh2 = nullptr;

    // --- Life cycle
    void FormClose(QObject* Sender, TCloseAction& Action);
    bool ForwardKey(std::uint16_t key);
    void UpdateCaption();

    // --- Pages, timers, activation, popup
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
    void Help2Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // --- ModuleWindow
    void RefreshFolder(const std::string& folder) override;
    void ShowSelection() override;
    void ShowSelectedNode() override;
    std::string SelectedPaletteModule() const override;
    void ClearPaletteSelection() override;
    bool PaletteShown() const override;
    void ShowPalette() override;
    void HidePalette() override;
    void PopupModuleMenu(const QPoint& globalAt) override;

    void EnterBusy() override { ++busy_; }
    void LeaveBusy() override { --busy_; }

    bool QuestionOrSaveUnderWay() const;
    void LookAgainAfterQuestions();
    void CreateCollaborators();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateCentre();
    void CreateSide();
    void CreateStatusBar();
    void CreateTimers();
    void ConnectHandlers();
    void RestorePosition();
    void WritePosition();
    // What the commands' states depend on, and those states applied to actions and buttons.
    QN::ui::WindowState ReadWindowState() const;
    void ApplyCommandStates(const QN::ui::CommandStates& states);

    std::unique_ptr<DesignPages> pages_;
    std::unique_ptr<Palette> palette_;
    std::unique_ptr<PropertyPanel> properties_;
    std::unique_ptr<ProjectTree> tree_;
    std::unique_ptr<ModuleCommands> modules_;
    std::unique_ptr<ProjectCommands> project_;
    std::unique_ptr<OutsideTools> tools_;

    bool modified_ = false;
    int busy_ = 0;
    // The program was returned to while a question or a save held the project.
    bool activationPending_ = false;
    WindowPlace* place_ = nullptr;  // owned by the window, as its child
};

extern TMainForm* MainForm;
