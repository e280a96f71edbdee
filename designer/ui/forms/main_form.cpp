#include "designer/ui/forms/main_form.h"

#include "designer/model/bundled_tools.h"
#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/key_forwarder.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/help_view.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"
#include "util/identity.h"
#include "util/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

TMainForm* MainForm = nullptr;

using QN::ui::Guarded;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string SettingPath(const std::string& name) { return QN::Designer::GetSettingsKey() + name; }

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon,
                         const QString& caption = {}) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    if (!caption.isEmpty()) {
        button->setText(caption);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                                 : Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!keys.isEmpty()) action->setShortcut(keys);
    return action;
}

}  // namespace

TMainForm::TMainForm(QWidget* owner, const QStringList& arguments) : QMainWindow(owner) {
    MainForm = this;
    setObjectName("MainForm");
    setWindowTitle("ORN Designer");
    CreateComponents();
    Modified = false;
    KeyboardHook = nullptr;
    RestorePosition();
    ShowProjectProperties();
    ShowHelpPage();
    if (arguments.size() >= 2) {
        OpenProject(arguments[1].toStdString());
    } else {
        NewProjectBtnClick(nullptr);
    }
    KeyboardHook = new KeyForwarder(this, [this](std::uint16_t key) {
        bool handled = false;
        QN::ui::Guard([&] { handled = ForwardKey(key); });
        return handled;
    });
    qApp->installEventFilter(KeyboardHook);
    BuildBtn->setEnabled(true);
    BuildProject1->setEnabled(BuildBtn->isEnabled());
    About1Click(nullptr);
    SetPanelText(4, QN::Designer::GetProductName());
}

TMainForm::~TMainForm() {
    if (KeyboardHook) qApp->removeEventFilter(KeyboardHook);
    // The grid validates an open edit when its editor goes; nothing may call into a window that
    // is being destroyed.
    if (PropertyList) PropertyList->blockSignals(true);
    // The pages go first, while the window they call back into is still whole.
    if (ModulePages) {
        MainTimer->stop();
        DrawTimer->stop();
        FreeModulePages();
    }
    if (MainForm == this) MainForm = nullptr;
}

// --- Components ---------------------------------------------------------------------------

void TMainForm::CreateComponents() {
    QFont tahoma = font();
    tahoma.setPointSize(9);
    setFont(tahoma);
    resize(1016, 712);
    CreateMenus();
    CreateToolBar();
    CreateCentre();
    CreateProjectManager();
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(Panel10);
    Splitter1->addWidget(Panel5);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setSizes({1016 - 362, 362});
    setCentralWidget(Splitter1);
    CreateStatusBar();
    CreateTimers();
    ConnectHandlers();
}

void TMainForm::CreateMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    QStyle* style = this->style();
    QMenu* file = MainMenu1->addMenu("File");
    StartNewProject1 =
        MenuItem(file, "StartNewProject1", "Start &New Project", QKeySequence("Ctrl+N"));
    StartNewProject1->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    OpenProject1 = MenuItem(file, "OpenProject1", "&Open Project", QKeySequence("Ctrl+O"));
    OpenProject1->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    SaveProject1 = MenuItem(file, "SaveProject1", "&Save Project", QKeySequence("Ctrl+S"));
    SaveProject1->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    SaveAs1 = MenuItem(file, "SaveAs1", "Save &As ...");
    file->addSeparator();
    Print1 = MenuItem(file, "Print1", "&Print", QKeySequence("Ctrl+P"));
    Print1->setIcon(ToolIcon(ToolImage::Print));
    file->addSeparator();
    Exit1 = MenuItem(file, "Exit1", "E&xit");
    QMenu* project = MainMenu1->addMenu("Project");
    AddNewModule1 = MenuItem(project, "AddNewModule1", "Add New Module");
    AddNewModule1->setIcon(ToolIcon(ToolImage::NewModule));
    OpenModule1 = MenuItem(project, "OpenModule1", "Open Module");
    Packages1 = MenuItem(project, "Packages1", "Manage Packages");
    project->addSeparator();
    OpenInIDE1 = MenuItem(project, "OpenInIDE1", "Open in IDE");
    OpenInIDE1->setIcon(ToolIcon(ToolImage::Ide));
    BuildProject1 = MenuItem(project, "BuildProject1", "Build Project");
    BuildProject1->setIcon(ToolIcon(ToolImage::Build));
    ExportPackage1 = MenuItem(project, "ExportPackage1", "Export Package");
    ExportPackage1->setIcon(ToolIcon(ToolImage::Export));
    RunTestModules1 = MenuItem(project, "RunTestModules1", "Run Test Modules", QKeySequence("F9"));
    RunTestModules1->setIcon(ToolIcon(ToolImage::Run));
    QMenu* tools = MainMenu1->addMenu("Tools");
    StartTracer1 = MenuItem(tools, "StartTracer1", "Start &Tracer", QKeySequence("Ctrl+T"));
    StartTracer1->setIcon(ToolIcon(ToolImage::Tracer));
    ShowLogFile1 = MenuItem(tools, "ShowLogFile1", "Show &Log File", QKeySequence("Ctrl+L"));
    QMenu* help = MainMenu1->addMenu("Help");
    About1 = MenuItem(help, "About1", "About");
    Help2 = MenuItem(help, "Help2", "Help", QKeySequence("F1"));
    Help2->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));

    ModulePopupMenu = new QMenu(this);
    ModulePopupMenu->setObjectName("ModulePopupMenu");
    Print3 = MenuItem(ModulePopupMenu, "Print3", "Print ...");
    Print3->setIcon(ToolIcon(ToolImage::Print));
    QuickPrint1 = MenuItem(ModulePopupMenu, "QuickPrint1", "Quick Print");
    OpeninVisualStudio1 = MenuItem(ModulePopupMenu, "OpeninVisualStudio1", "Open in Visual Studio");
    OpeninVisualStudio1->setIcon(ToolIcon(ToolImage::Ide));
    Refresh2 = MenuItem(ModulePopupMenu, "Refresh2", "Refresh");
    Refresh2->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
}

void TMainForm::CreateToolBar() {
    Panel1 = new QToolBar(this);
    Panel1->setObjectName("Panel1");
    Panel1->setMovable(false);
    Panel1->setFloatable(false);
    Panel1->setIconSize(QSize(16, 16));
    Panel1->setFixedHeight(33);
    addToolBar(Qt::TopToolBarArea, Panel1);
    QStyle* style = this->style();
    NewProjectBtn = SpeedButton(Panel1, "NewProjectBtn", "new project",
                                style->standardIcon(QStyle::SP_FileIcon));
    OpenProjectBtn = SpeedButton(Panel1, "OpenProjectBtn", "open project ...",
                                 style->standardIcon(QStyle::SP_DialogOpenButton));
    SaveProjectBtn = SpeedButton(Panel1, "SaveProjectBtn", "save project",
                                 style->standardIcon(QStyle::SP_DialogSaveButton));
    ProjectSaveAsBtn = SpeedButton(Panel1, "ProjectSaveAsBtn", "save as ...",
                                   style->standardIcon(QStyle::SP_DriveFDIcon));
    PrintBtn = SpeedButton(Panel1, "PrintBtn", "print ...", ToolIcon(ToolImage::Print));
    ProjectBuildBtn =
        SpeedButton(Panel1, "ProjectBuildBtn", "open project in IDE", ToolIcon(ToolImage::Ide));
    BuildBtn = SpeedButton(Panel1, "BuildBtn", "build all", ToolIcon(ToolImage::Build));
    ExportBtn = SpeedButton(Panel1, "ExportBtn", "export package", ToolIcon(ToolImage::Export));
    RunBtn = SpeedButton(Panel1, "RunBtn", "run tests", ToolIcon(ToolImage::Run));
    TracerBtn = SpeedButton(Panel1, "TracerBtn", "open Tracer", ToolIcon(ToolImage::Tracer));
    LogBtn = SpeedButton(Panel1, "LogBtn", "show log file", QIcon(), "Log");
    for (QToolButton* b : {NewProjectBtn, OpenProjectBtn, SaveProjectBtn, ProjectSaveAsBtn})
        Panel1->addWidget(b);
    Panel1->addSeparator();
    for (QToolButton* b : {PrintBtn, ProjectBuildBtn, BuildBtn, ExportBtn}) Panel1->addWidget(b);
    Panel1->addSeparator();
    for (QToolButton* b : {RunBtn, TracerBtn, LogBtn}) Panel1->addWidget(b);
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
    layout->addLayout(row, 1);
    ModulePages = new ModulePageControl(Panel10);
    ModulePages->setObjectName("ModulePages");
    HomeTabSheet = new TTabSheet("Home");
    HomeTabSheet->setObjectName("HomeTabSheet");
    auto* homeLayout = new QVBoxLayout(HomeTabSheet);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new HelpView(HomeTabSheet);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    homeLayout->addWidget(CppWebBrowser1);
    ModulePages->AddPage(HomeTabSheet);
    row->addWidget(ModulePages, 1);
    Panel2 = new QWidget(Panel10);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedWidth(150);
    auto* paletteLayout = new QVBoxLayout(Panel2);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    CategoryButtons1 = new CategoryButtons(Panel2);
    CategoryButtons1->setObjectName("CategoryButtons1");
    paletteLayout->addWidget(CategoryButtons1);
    row->addWidget(Panel2);
    Panel2->hide();
}

void TMainForm::CreateProjectManager() {
    Panel5 = new QWidget(this);
    Panel5->setObjectName("Panel5");
    Panel5->setMinimumWidth(200);
    auto* layout = new QVBoxLayout(Panel5);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, Panel5);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);

    auto* manager = new QWidget(Splitter2);
    manager->setMinimumHeight(150);
    auto* managerLayout = new QVBoxLayout(manager);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->setSpacing(0);
    Panel7 = new TitleBar("Project Manager", manager);
    Panel7->setObjectName("Panel7");
    QStyle* style = this->style();
    NewModuleBtn = SpeedButton(Panel7, "NewModuleBtn", "new module", QIcon(), "New");
    OpenModuleBtn = SpeedButton(Panel7, "OpenModuleBtn", "open module", QIcon(), "Open");
    DeleteBtn = SpeedButton(Panel7, "DeleteBtn", "delete", QIcon(), "Delete");
    UpBtn = SpeedButton(Panel7, "UpBtn", "move up", style->standardIcon(QStyle::SP_ArrowUp));
    DownBtn =
        SpeedButton(Panel7, "DownBtn", "move down", style->standardIcon(QStyle::SP_ArrowDown));
    for (QToolButton* b : {NewModuleBtn, OpenModuleBtn, DeleteBtn, UpBtn, DownBtn})
        Panel7->AddWidget(b);
    managerLayout->addWidget(Panel7);
    DesignTree = new QTreeWidget(manager);
    DesignTree->setObjectName("DesignTree");
    DesignTree->setHeaderHidden(true);
    DesignTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DesignTree->setIconSize(QSize(16, 16));
    DesignTree->setMouseTracking(true);
    DesignTree->setContextMenuPolicy(Qt::CustomContextMenu);
    managerLayout->addWidget(DesignTree);

    Panel8 = new QWidget(Splitter2);
    Panel8->setObjectName("Panel8");
    Panel8->setMinimumHeight(150);
    auto* inspector = new QVBoxLayout(Panel8);
    inspector->setContentsMargins(0, 0, 0, 0);
    inspector->setSpacing(0);
    Panel9 = new TitleBar("Properties", Panel8);
    Panel9->setObjectName("Panel9");
    inspector->addWidget(Panel9);
    PropertyList = new ValueListEditor(Panel8);
    PropertyList->setObjectName("PropertyList");
    inspector->addWidget(PropertyList);
    Splitter2->addWidget(manager);
    Splitter2->addWidget(Panel8);
    Splitter2->setSizes({330, 330});
}

void TMainForm::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    // Panel 4 holds the product title, so it is wider than its original 50.
    const int widths[5] = {100, 200, 200, 200, 180};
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
    auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        t->start();
        return t;
    };
    MainTimer = timer("MainTimer", 200);
    DrawTimer = timer("DrawTimer", 10);
    Timer1 = timer("Timer1", 980);
    Timer2 = timer("Timer2", 2342);
}

void TMainForm::ConnectHandlers() {
    auto click = [this](QToolButton* button, void (TMainForm::*handler)(QObject*)) {
        connect(button, &QToolButton::clicked, this,
                Guarded([this, handler, button] { (this->*handler)(button); }));
    };
    auto item = [this](QAction* action, void (TMainForm::*handler)(QObject*)) {
        connect(action, &QAction::triggered, this,
                Guarded([this, handler, action] { (this->*handler)(action); }));
    };
    click(NewProjectBtn, &TMainForm::NewProjectBtnClick);
    click(OpenProjectBtn, &TMainForm::OpenProjectBtnClick);
    click(SaveProjectBtn, &TMainForm::SaveProjectBtnClick);
    click(ProjectSaveAsBtn, &TMainForm::ProjectSaveAsBtnClick);
    click(PrintBtn, &TMainForm::PrintBtnClick);
    click(ProjectBuildBtn, &TMainForm::ProjectOpenIDEClick);
    click(BuildBtn, &TMainForm::BuildBtnClick);
    click(ExportBtn, &TMainForm::ExportBtnClick);
    click(RunBtn, &TMainForm::RunBtnClick);
    click(TracerBtn, &TMainForm::TracerBtnClick);
    click(LogBtn, &TMainForm::LogBtnClick);
    click(NewModuleBtn, &TMainForm::NewModuleBtnClick);
    click(OpenModuleBtn, &TMainForm::OpenModuleBtnClick);
    click(DeleteBtn, &TMainForm::DeleteBtnClick);
    click(UpBtn, &TMainForm::UpBtnClick);
    click(DownBtn, &TMainForm::DownBtnClick);

    item(StartNewProject1, &TMainForm::NewProjectBtnClick);
    item(OpenProject1, &TMainForm::OpenProjectBtnClick);
    item(SaveProject1, &TMainForm::SaveProjectBtnClick);
    item(SaveAs1, &TMainForm::ProjectSaveAsBtnClick);
    item(Print1, &TMainForm::PrintBtnClick);
    item(Exit1, &TMainForm::Exit1Click);
    item(AddNewModule1, &TMainForm::NewModuleBtnClick);
    item(OpenModule1, &TMainForm::OpenModuleBtnClick);
    item(Packages1, &TMainForm::Packages1Click);
    item(OpenInIDE1, &TMainForm::ProjectOpenIDEClick);
    item(BuildProject1, &TMainForm::BuildBtnClick);
    item(ExportPackage1, &TMainForm::ExportBtnClick);
    item(RunTestModules1, &TMainForm::RunBtnClick);
    item(StartTracer1, &TMainForm::TracerBtnClick);
    item(ShowLogFile1, &TMainForm::LogBtnClick);
    item(About1, &TMainForm::About1Click);
    item(Help2, &TMainForm::Help2Click);
    item(Print3, &TMainForm::Print3Click);
    item(QuickPrint1, &TMainForm::QuickPrint1Click);
    item(OpeninVisualStudio1, &TMainForm::OpeninVisualStudio1Click);
    item(Refresh2, &TMainForm::Refresh2Click);

    connect(MainTimer, &QTimer::timeout, this, Guarded([this] { MainTimerTimer(MainTimer); }));
    connect(DrawTimer, &QTimer::timeout, this, Guarded([this] { DrawTimerTimer(DrawTimer); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(Timer1); }));
    connect(Timer2, &QTimer::timeout, this, Guarded([this] { Timer2Timer(Timer2); }));
    connect(ModulePopupMenu, &QMenu::aboutToShow, this,
            Guarded([this] { ModulePopupMenuPopup(ModulePopupMenu); }));

    connect(ModulePages, &ModulePageControl::Changing, this,
            Guarded([this](int leaving) { ModulePagesChanging(ModulePages, leaving); }));
    connect(ModulePages, &ModulePageControl::Change, this,
            Guarded([this](int) { ModulePagesChange(ModulePages); }));

    connect(DesignTree, &QTreeWidget::currentItemChanged, this,
            Guarded([this](QTreeWidgetItem* node, QTreeWidgetItem*) {
                DesignTreeChange(DesignTree, node);
            }));
    connect(DesignTree, &QTreeWidget::itemExpanded, this, Guarded([this](QTreeWidgetItem* node) {
                DesignTreeGetImageIndex(DesignTree, node);
                DesignTreeGetSelectedIndex(DesignTree, node);
            }));
    connect(DesignTree, &QTreeWidget::itemCollapsed, this, Guarded([this](QTreeWidgetItem* node) {
                DesignTreeGetImageIndex(DesignTree, node);
                DesignTreeGetSelectedIndex(DesignTree, node);
            }));
    // A right click selects the node under the mouse, as the tree of the class library does.
    connect(DesignTree, &QTreeWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& at) {
                if (QTreeWidgetItem* node = DesignTree->itemAt(at)) SelectNode(node);
            }));

    // The application becoming active, not the window: the window is activated again each
    // time one of the program's own dialogs closes, and nothing outside changed meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            Guarded([this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && !IsBusy()) ApplicationEvents1Activate(this);
            }));

    connect(PropertyList, &ValueListEditor::EditButtonClick, this,
            Guarded([this] { PropertyListEditButtonClick(PropertyList); }));
    connect(PropertyList, &ValueListEditor::StringsChange, this,
            Guarded([this] { PropertyListStringsChange(PropertyList); }));
    connect(PropertyList, &ValueListEditor::Validate, this,
            Guarded([this](int col, int row, const std::string& key, const std::string& value) {
                PropertyListValidate(PropertyList, col, row, key, value);
            }));
    connect(PropertyList, &ValueListEditor::KeyPress, this,
            Guarded([this](char* key) { PropertyListKeyPress(PropertyList, *key); }));

    connect(CategoryButtons1, &CategoryButtons::HotButton, this,
            Guarded([this](QTreeWidgetItem* button) {
                CategoryButtons1HotButton(CategoryButtons1, button);
            }));
    connect(CategoryButtons1, &CategoryButtons::SelectedItemChange, this,
            Guarded([this](QTreeWidgetItem* button) {
                CategoryButtons1SelectedItemChange(CategoryButtons1, button);
            }));
    connect(CategoryButtons1, &CategoryButtons::PaletteMouseMove, this,
            Guarded([this](int y) { CategoryButtons1MouseMove(CategoryButtons1, y); }));
}

// --- Status bar ---------------------------------------------------------------------------

void TMainForm::SetPanelText(int panel, const std::string& text) {
    if (panel < 0 || panel >= 5) return;
    const QString qtext = Q(text);
    if (StatusPanels[panel]->text() != qtext) StatusPanels[panel]->setText(qtext);
}

std::string TMainForm::PanelText(int panel) const {
    if (panel < 0 || panel >= 5) return "";
    return StatusPanels[panel]->text().toStdString();
}

// --- Life cycle ---------------------------------------------------------------------------

namespace {

QN::ui::WindowBounds BoundsOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The frame the window manager draws around the window: none before it has framed it.
QN::ui::FrameMargins MarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

// The stored bounds are the outer frame. The window's own area is what the program sets, and
// the window manager adds its frame only after the window is shown: so the window first takes
// the outer bounds as its own, and once the frame is there, the area inside it.
void TMainForm::RestorePosition() {
    std::string text;
    QN::util::ReadRegistryValue(SettingPath("position"), text);
    QN::ui::WindowBounds area{0, 0, 1 << 20, 1 << 20};
    if (const QScreen* screen = QApplication::primaryScreen())
        area = BoundsOf(screen->availableVirtualGeometry());
    const QN::ui::WindowBounds outer = QN::ui::StartBounds(text, BoundsOf(frameGeometry()), area);
    setGeometry(outer.left, outer.top, outer.width, outer.height);
    restoredOuter_ = outer;
}

void TMainForm::FitRestoredBounds() {
    if (!restoredOuter_) return;
    const QN::ui::FrameMargins margins = MarginsOf(*this);
    if (margins.None()) return;
    const QN::ui::WindowBounds inner = QN::ui::InnerBounds(*restoredOuter_, margins);
    restoredOuter_.reset();
    setGeometry(inner.left, inner.top, inner.width, inner.height);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!restoredOuter_) return;
    QTimer::singleShot(0, this, [this] { FitRestoredBounds(); });
    // A window manager that draws no frame sends nothing to wait for.
    QTimer::singleShot(3000, this, [this] { restoredOuter_.reset(); });
}

bool TMainForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // The frame arrives with a move or a resize of the window.
    if (restoredOuter_ && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !MarginsOf(*this).None())
        QTimer::singleShot(0, this, [this] { FitRestoredBounds(); });
    return result;
}

void TMainForm::WritePosition() {
    const QRect inner =
        isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    QN::util::WriteRegistryValue(
        SettingPath("position"),
        QN::ui::FormatPosition(QN::ui::OuterBounds(BoundsOf(inner), MarginsOf(*this))), true);
}

void TMainForm::FormClose(QObject*, TCloseAction& Action) {
    if (Modified) {
        if (!ConfirmReplace()) {
            Action = caNone;
            return;
        }
        Action = caFree;
    }
    WritePosition();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (IsBusy()) {
        event->ignore();
        return;
    }
    TCloseAction action = caHide;
    QN::ui::Guard([&] { FormClose(this, action); });
    if (action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    // A form left visible (the output dialog) must not keep the program running.
    QApplication::quit();
}

bool TMainForm::ForwardKey(std::uint16_t key) {
    TModuleForm* editor = ActiveModuleForm();
    return editor && editor->HandleKey(key);
}

void TMainForm::ShowHelpPage() {
    std::string setting;
    QN::util::ReadRegistryValue(SettingPath("HelpFile"), setting);
    CppWebBrowser1->Navigate(QN::ui::ChooseHelpTarget(
        setting, QN::Designer::DesignerDataFolder(),
        [](const std::string& file) { return std::filesystem::is_regular_file(file); }));
}

void TMainForm::ShowWarnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    std::string text;
    for (const std::string& warning : warnings) {
        if (!text.empty()) text += "\n";
        text += warning;
    }
    QN::ui::Dialogs().ShowMessage("", text);
}
