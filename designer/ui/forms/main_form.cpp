/*
 * Builds the main window in dependency order: the collaborators first, then the frame's own
 * commands, menus, tool bar, status bar and timers, which take their actions and widgets. Only
 * then are the handlers connected. After the wiring, the constructor adds the Edit commands and
 * the recent-projects menu, restores the window's place, opens the command-line project or starts
 * a new one, and sends keys from the whole application to the active module page. The destructor
 * tears this down step by step so that nothing calls into a half-gone window. Two status-bar text
 * accessors end the file.
 */
#include "designer/ui/forms/main_form.h"

#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/forms/recent_projects_menu.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/key_forwarder.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/qt_text.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "util/identity.h"
#include "util/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The constructor sets this before anything else, and the destructor clears it only if it still
// points at that window.
TMainForm* MainForm = nullptr;

using QN::ui::Guarded;
using QN::ui::Q;

TMainForm::TMainForm(QWidget* owner, const std::vector<std::string>& arguments)
    : QMainWindow(owner) {
    // Set first, so any code run during construction that reads MainForm already finds this
    // window.
    MainForm = this;
    setObjectName("MainForm");
    setWindowTitle("ORN Designer");
    // The default family is kept and only the point size becomes 9; child widgets inherit it
    // through Qt's font propagation.
    QFont tahoma = font();
    tahoma.setPointSize(9);
    setFont(tahoma);
    resize(1016, 712);
    // Collaborators come first, because the menus and tool bar built next take the collaborators'
    // actions and buttons.
    CreateCollaborators();
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateTimers();
    // Connections come last, once the timers, the popup menu and the page control all exist.
    ConnectHandlers();
    // Built after the menus, because its Edit menu is placed in front of Tools, which must already
    // be in the menu bar. It also needs the pages, tree and palette.
    auto* edit = new EditCommands(*this, *this, *pages_, *tree_, *palette_);
    // Its states follow the same 200 ms tick as the frame's own. Because edit is the connection's
    // context, the connection ends when edit is destroyed.
    connect(MainTimer, &QTimer::timeout, edit, Guarded([edit] { edit->UpdateStates(); }));
    new RecentProjectsMenu(*this, *this, *project_);
    // Marks the edit history saved, if one exists, and sets the caption before any project is
    // loaded.
    SetModified(false);
    // Creates place_, which WritePosition dereferences when the window closes.
    RestorePosition();
    properties_->ShowProjectProperties();
    pages_->ShowHelpPage();
    // A project file that cannot be opened leaves nothing to show but the project object as
    // built, without tree or folder: the window starts as it does without one, after the box.
    if (arguments.size() < 2 || !project_->OpenProject(arguments[1]))
        project_->NewProjectBtnClick(nullptr);
    // Each key goes to the active module page. A failure inside ForwardKey is held by Guard and
    // leaves handled false, so the key is not consumed.
    KeyboardHook = new KeyForwarder(this, [this](std::uint16_t key) {
        bool handled = false;
        QN::ui::Guard([&] { handled = ForwardKey(key); });
        return handled;
    });
    // Installed on the application, so keys for every widget pass through it; the destructor
    // removes it first.
    qApp->installEventFilter(KeyboardHook);
    // The About box comes up modally at every start, after the project has been opened or created.
    About1Click(nullptr);
    // Panel 4 is the permanent right-hand panel and holds the product name.
    SetPanelText(4, QN::Designer::GetProductName());
}

TMainForm::~TMainForm() {
    // Removed first, so no key is forwarded to a page while teardown is under way.
    if (KeyboardHook) qApp->removeEventFilter(KeyboardHook);
    // The grid validates an open edit when its editor goes; nothing may call into a window that
    // is being destroyed.
    properties_->PropertyList->blockSignals(true);
    // The pages go first, while the window they call back into is still whole.
    MainTimer->stop();
    // Both timers stop before the pages are freed, so no tick redraws or reads a page that is
    // gone.
    DrawTimer->stop();
    pages_->FreeModulePages();
    // The collaborators' widgets go before the collaborators their handlers call.
    delete takeCentralWidget();
    // Compared first, so a pointer that already names another window is left untouched.
    if (MainForm == this) MainForm = nullptr;
}

// --- Components ---------------------------------------------------------------------------

// The collaborators, each with its widgets, laid out: the page control with the palette in the
// centre, the project manager and the property inspector on the right.
void TMainForm::CreateCollaborators() {
    // The centre comes before the side: the tree takes the pages and the property panel takes the
    // palette.
    CreateCentre();
    CreateSide();
    // Needs the property panel, which CreateSide has just made.
    modules_ =
        std::make_unique<ModuleCommands>(*this, *this, *pages_, *tree_, *palette_, *properties_);
    // The property panel's package command can only be wired now that the module commands exist;
    // PropertyList is passed as the sender.
    properties_->SetManagePackages([this] { modules_->Packages1Click(properties_->PropertyList); });
    // Project commands need the module commands, and the outside tools need the project commands,
    // so the order below is fixed.
    project_ =
        std::make_unique<ProjectCommands>(*this, *this, *pages_, *tree_, *palette_, *modules_);
    tools_ = std::make_unique<OutsideTools>(*this, *this, *pages_, *project_);
    // Tab goes from the palette through the project manager's buttons to its tree, as the
    // buttons stand above the tree, though they are made after it.
    QWidget* previous = palette_->CategoryButtons1;
    // Chains the five tree buttons after the palette's category buttons, one after another.
    for (QWidget* button : {modules_->NewModuleBtn, modules_->OpenModuleBtn, modules_->DeleteBtn,
                            modules_->UpBtn, modules_->DownBtn}) {
        setTabOrder(previous, button);
        previous = button;
    }
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(Panel10);
    Splitter1->addWidget(Panel5);
    // Only the centre grows or shrinks when the window is resized; the side keeps its width.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // Neither side can be dragged shut; their minimum widths of 300 and 200 still hold.
    Splitter1->setChildrenCollapsible(false);
    // Starting split: 654 pixels to the centre and 362 to the side, which add up to the initial
    // width of 1016.
    Splitter1->setSizes({1016 - 362, 362});
    setCentralWidget(Splitter1);
}

void TMainForm::CreateCentre() {
    Panel10 = new QWidget(this);
    Panel10->setObjectName("Panel10");
    Panel10->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(Panel10);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel11 = new TitleBar("Design", Panel10);
    Panel11->setObjectName("Panel11");
    layout->addWidget(Panel11);
    auto* row = new QHBoxLayout();
    row->setSpacing(2);
    // The row takes all the height below the title bar.
    layout->addLayout(row, 1);
    pages_ = std::make_unique<DesignPages>(Panel10, *this);
    // The page control stretches, while the palette keeps its own width to the right of it.
    row->addWidget(pages_->ModulePages, 1);
    palette_ = std::make_unique<Palette>(Panel10, *this, *this, *pages_);
    row->addWidget(palette_->Panel2);
}

void TMainForm::CreateSide() {
    Panel5 = new QWidget(this);
    Panel5->setObjectName("Panel5");
    Panel5->setMinimumWidth(200);
    auto* layout = new QVBoxLayout(Panel5);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, Panel5);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);
    // The tree is made before the property panel, which takes it; the tree receives the panel back
    // once both exist.
    tree_ = std::make_unique<ProjectTree>(Splitter2, *pages_);
    properties_ = std::make_unique<PropertyPanel>(Splitter2, *this, *pages_, *palette_, *tree_);
    tree_->SetProperties(*properties_);
    Splitter2->addWidget(tree_->Manager);
    Splitter2->addWidget(properties_->Panel8);
    // The tree and the property inspector start as equal halves of the side.
    Splitter2->setSizes({330, 330});
    palette_->SetPreviewAnchor(Panel5);
}

// The frame's own commands; the collaborators bring theirs.
void TMainForm::CreateCommands() {
    // Help and Refresh use the style's standard icons; the print and IDE items use the designer's
    // tool icons.
    QStyle* style = this->style();
    Exit1 = Command(this, "Exit1", "E&xit");
    About1 = Command(this, "About1", "About");
    Help2 = Command(this, "Help2", "Help", style->standardIcon(QStyle::SP_DialogHelpButton),
                    QKeySequence("F1"));
    Print3 = Command(this, "Print3", "Print ...", ToolIcon(ToolImage::Print));
    QuickPrint1 = Command(this, "QuickPrint1", "Quick Print");
    OpeninVisualStudio1 =
        Command(this, "OpeninVisualStudio1", "Open in Visual Studio", ToolIcon(ToolImage::Ide));
    Refresh2 = Command(this, "Refresh2", "Refresh", style->standardIcon(QStyle::SP_BrowserReload));
}

void TMainForm::CreateMenus() {
    // Qt creates the menu bar on this first call.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    QMenu* file = MainMenu1->addMenu("File");
    file->addActions({project_->StartNewProject1, project_->OpenProject1, project_->SaveProject1,
                      project_->SaveAs1});
    file->addSeparator();
    file->addAction(tools_->Print1);
    file->addSeparator();
    file->addAction(Exit1);
    QMenu* project = MainMenu1->addMenu("Project");
    project->addActions({modules_->AddNewModule1, modules_->OpenModule1, modules_->Packages1});
    project->addSeparator();
    project->addActions({tools_->OpenInIDE1, tools_->BuildProject1, tools_->ExportPackage1,
                         tools_->RunTestModules1});
    // Tools is added here; EditCommands later inserts Edit in front of it.
    QMenu* tools = MainMenu1->addMenu("Tools");
    tools->addActions({tools_->StartTracer1, tools_->ShowLogFile1});
    QMenu* help = MainMenu1->addMenu("Help");
    help->addActions({About1, Help2});

    // The popup's IDE item gets its caption and icon anew each time the menu is about to show.
    ModulePopupMenu = new QMenu(this);
    ModulePopupMenu->setObjectName("ModulePopupMenu");
    ModulePopupMenu->addActions({Print3, QuickPrint1, OpeninVisualStudio1, Refresh2});
}

void TMainForm::CreateToolBar() {
    Panel1 = new QToolBar(this);
    Panel1->setObjectName("Panel1");
    Panel1->setMovable(false);
    Panel1->setFloatable(false);
    Panel1->setIconSize(QSize(16, 16));
    // The height is fixed, so the bar does not change with its buttons' sizes.
    Panel1->setFixedHeight(33);
    addToolBar(Qt::TopToolBarArea, Panel1);
    // Project buttons come first, then a separator, then the tools' buttons, from left to right.
    project_->AddButtons(*Panel1);
    Panel1->addSeparator();
    tools_->AddButtons(*Panel1);
}

void TMainForm::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    // Panel 4 holds the product title, so it is wider than its original 50.
    const int widths[5] = {100, 200, 200, 200, 180};
    // Panels 0 to 3 sit on the left and only panel 3 stretches; panel 4 is permanent on the right.
    // The tick writes the mouse position into panel 0 and the mouse state into panel 1.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setMinimumWidth(widths[i]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (i < 4) {
            StatusBar1->addWidget(label, i == 3 ? 1 : 0);
        } else {
            StatusBar1->addPermanentWidget(label);
        }
        StatusPanels[i] = label;
    }
}

void TMainForm::CreateTimers() {
    // Each timer starts as soon as it is made and repeats at its interval.
    auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        t->start();
        return t;
    };
    // The 200 ms tick refreshes the status panels, the command states and the caption.
    MainTimer = timer("MainTimer", 200);
    // Every 10 ms the active module page redraws its bitmap; page changes stop and restart this
    // timer.
    DrawTimer = timer("DrawTimer", 10);
    // Timer1 and Timer2 stop themselves at their first tick, so each fires once, after 980 ms and
    // 2342 ms.
    Timer1 = timer("Timer1", 980);
    Timer2 = timer("Timer2", 2342);
}

void TMainForm::ConnectHandlers() {
    auto command = [this](QAction* action, void (TMainForm::*handler)(QObject*)) {
        // The handler receives the action itself as its sender.
        OnTriggered(action, [this, handler, action] { (this->*handler)(action); });
    };
    command(Exit1, &TMainForm::Exit1Click);
    command(About1, &TMainForm::About1Click);
    command(Help2, &TMainForm::Help2Click);
    command(Print3, &TMainForm::Print3Click);
    command(QuickPrint1, &TMainForm::QuickPrint1Click);
    command(OpeninVisualStudio1, &TMainForm::OpeninVisualStudio1Click);
    command(Refresh2, &TMainForm::Refresh2Click);

    // Each timer's handler runs inside Guard and takes the timer as its sender.
    connect(MainTimer, &QTimer::timeout, this, Guarded([this] { MainTimerTimer(MainTimer); }));
    connect(DrawTimer, &QTimer::timeout, this, Guarded([this] { DrawTimerTimer(DrawTimer); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(Timer1); }));
    connect(Timer2, &QTimer::timeout, this, Guarded([this] { Timer2Timer(Timer2); }));
    connect(ModulePopupMenu, &QMenu::aboutToShow, this,
            Guarded([this] { ModulePopupMenuPopup(ModulePopupMenu); }));

    ModulePageControl* pages = pages_->ModulePages;
    // Changing passes the index being left, so that page's bitmap can be released. Change ignores
    // its index, because the handler reads the current index itself.
    connect(pages, &ModulePageControl::Changing, this,
            Guarded([this, pages](int leaving) { ModulePagesChanging(pages, leaving); }));
    connect(pages, &ModulePageControl::Change, this,
            Guarded([this, pages](int) { ModulePagesChange(pages); }));

    // The application becoming active, not the window: the window is activated again each
    // time one of the program's own dialogs closes, and nothing outside changed meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            Guarded([this](Qt::ApplicationState state) {
                // Only becoming active counts; going inactive or hidden is ignored.
                if (state == Qt::ApplicationActive) ApplicationEvents1Activate(this);
            }));
}

// --- Status bar ---------------------------------------------------------------------------

void TMainForm::SetPanelText(int panel, const std::string& text) {
    // Panels are numbered 0 to 4; any other number is ignored.
    if (panel < 0 || panel >= 5) return;
    const QString qtext = Q(text);
    // Text is set only when it differs, so the tick, five times a second, leaves unchanged panels
    // alone.
    if (StatusPanels[panel]->text() != qtext) StatusPanels[panel]->setText(qtext);
}

std::string TMainForm::PanelText(int panel) const {
    // An out-of-range panel reads the same as an empty one.
    if (panel < 0 || panel >= 5) return "";
    return StatusPanels[panel]->text().toStdString();
}
