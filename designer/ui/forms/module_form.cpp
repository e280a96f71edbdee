#include "designer/ui/forms/module_form.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <sstream>

#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/module_window.h"
#include "designer/ui/logic/diagram_size.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/module_view_icons.h"
#include "designer/ui/widgets/module_view_instance.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "platform/text_file.h"

using QN::Designer::Module;
using QN::Designer::UserCodeRegion;

namespace {

std::vector<std::string> EditorLines(const QPlainTextEdit* edit) {
    return QN::platform::SplitLines(edit->toPlainText().toStdString());
}

QPlainTextEdit* NewCodeEdit(QWidget* parent, const char* name) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    edit->setFont(mono);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabChangesFocus(false);
    return edit;
}

QLabel* NewDamageBar(QWidget* parent, const char* name) {
    auto* bar = new QLabel(parent);
    bar->setObjectName(name);
    bar->setText(
        "The user-code region is incomplete: a marker line is missing. The module keeps its "
        "previous user code until both marker lines are back.");
    bar->setWordWrap(true);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setStyleSheet("background: #fff4c2; color: #5a4500; border-bottom: 1px solid #d8c27a;");
    bar->hide();
    return bar;
}

// A code page: its damage bar over the editor.
QWidget* NewCodeSheet(QWidget* parent, QPlainTextEdit*& edit, QLabel*& bar, const char* editName,
                      const char* barName) {
    auto* sheet = new QWidget(parent);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar = NewDamageBar(sheet, barName);
    edit = NewCodeEdit(sheet, editName);
    layout->addWidget(bar);
    layout->addWidget(edit);
    return sheet;
}

// One tab stop every four blanks: the code pages' fixed tab width.
void SetTabStop(QPlainTextEdit* edit) {
    edit->setTabStopDistance(4 * QFontMetrics(edit->font()).horizontalAdvance(QLatin1Char(' ')));
}

// The main window's module popup menu on right-clicks over widget.
void UseModulePopupMenu(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     QN::ui::Guarded([widget](const QPoint& at) {
                         if (ModuleWindow* window = TheModuleWindow())
                             window->PopupModuleMenu(widget->mapToGlobal(at));
                     }));
}

Qt::CursorShape ShapeOf(QN::Editor::ViewCursor c) {
    switch (c) {
        case QN::Editor::ViewCursor::Cross: return Qt::CrossCursor;
        case QN::Editor::ViewCursor::Drag: return Qt::DragMoveCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

// What the editor core is told by and tells the window: the main window's tree, palette,
// status bar and modified mark, and this form's view and code pages.
class TModuleForm::Host : public QN::Editor::EditorHost {
public:
    explicit Host(TModuleForm& form) : form_(form) {}

    Module* CurrentModule() override { return form_.CurrentModule(); }
    QN::Editor::EditHistory* History() override { return TheEditHistory(); }
    void RefreshFolder(const std::string& folder) override {
        if (ModuleWindow* window = TheModuleWindow()) window->RefreshFolder(folder);
    }
    void ShowSelection() override {
        if (ModuleWindow* window = TheModuleWindow()) window->ShowSelection();
    }
    void DesignTreeChange() override {
        if (ModuleWindow* window = TheModuleWindow()) window->ShowSelectedNode();
    }
    void SetModified() override {
        if (ModuleWindow* window = TheModuleWindow()) window->SetModified();
    }
    std::string SelectedPaletteModule() override {
        const ModuleWindow* window = TheModuleWindow();
        return window ? window->SelectedPaletteModule() : std::string();
    }
    void ClearPaletteSelection() override {
        if (ModuleWindow* window = TheModuleWindow()) window->ClearPaletteSelection();
    }
    bool PaletteShown() override {
        const ModuleWindow* window = TheModuleWindow();
        return window && window->PaletteShown();
    }
    void ShowPalette() override {
        if (ModuleWindow* window = TheModuleWindow()) window->ShowPalette();
    }
    void HidePalette() override {
        if (ModuleWindow* window = TheModuleWindow()) window->HidePalette();
    }
    void SetStatus(int panel, const std::string& text) override {
        if (ModuleWindow* window = TheModuleWindow()) window->SetPanelText(panel, text);
    }
    bool Confirm(const std::string& question) override {
        return QN::ui::Dialogs().Ask(question, QN::ui::Buttons::YesNo) == QN::ui::Answer::Yes;
    }
    void RegenerateCode() override { form_.RegenerateCode(); }
    void SetViewCursor(QN::Editor::ViewCursor cursor) override {
        form_.ModuleView->setCursor(ShapeOf(cursor));
    }
    void InvalidateView() override { form_.ModuleView->update(); }
    void PressArrowButton() override { form_.ArrowBtn->setChecked(true); }

private:
    TModuleForm& form_;
};

TModuleForm::TModuleForm(TTabSheet* owner)
    : QWidget(owner),
      host_(std::make_unique<Host>(*this)),
      core_(std::make_unique<QN::Editor::ModuleEditorCore>(*host_)),
      GridStep(core_->GridStep),
      WirePoints(core_->WirePoints),
      Dirty(core_->Dirty),
      MouseState(core_->MouseState),
      View(core_->View),
      RawPoint(core_->RawPoint),
      SnapPoint(core_->SnapPoint),
      ModelPoint(core_->ModelPoint),
      AnchorPoint(core_->AnchorPoint),
      Selection(core_->Selection),
      sheet_(owner) {
    setObjectName("ModuleForm");
    QFont tahoma = font();
    tahoma.setPixelSize(11);
    setFont(tahoma);
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);

    ModulePages = new QTabWidget(this);
    ModulePages->setObjectName("ModulePages");
    ModulePages->setTabPosition(QTabWidget::South);
    ModulePages->setDocumentMode(true);
    UseModulePopupMenu(ModulePages);
    own->addWidget(ModulePages);
    CreateModulePage();
    CreateCodePages();
    BrowserSheet = new QWidget(ModulePages);
    BrowserSheet->setObjectName("BrowserSheet");
    ModulePages->addTab(BrowserSheet, "Documentation");
    ModulePages->setTabVisible(BrowserPage, false);
    connect(ModulePages, &QTabWidget::currentChanged, this, QN::ui::Guarded([this](int index) {
                if (!switchingPage_) ModulePagesChanging();
                PageHidden(shownPage_);
                shownPage_ = index;
                PageShown(index);
            }));

    if (Module* m = CurrentModule()) {
        ResizeViewFrom(*m);
        QN::Editor::RefreshNets(*m);
        ShowHeaderCode();
        ShowSourceCode();
    }
}

// The pages and their views go first, while the core they call and the locks their change
// notifications read still exist.
TModuleForm::~TModuleForm() {
    HeaderEdit->blockSignals(true);
    SourceEdit->blockSignals(true);
    ModulePages->blockSignals(true);
    delete ModulePages;
}

void TModuleForm::CreateModulePage() {
    ModuleSheet = new QWidget(ModulePages);
    ModuleSheet->setObjectName("ModuleSheet");
    auto* layout = new QVBoxLayout(ModuleSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(ModuleSheet);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(33);
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(1);
    ToolGroup = new QButtonGroup(this);
    ToolGroup->setExclusive(true);
    using QN::ui::EditorTool;
    ArrowBtn = AddToolButton("ArrowBtn", "arrow", EditorToolIcon(EditorTool::Arrow), true,
                             &TModuleForm::ArrowBtnClick);
    NewInportBtn = AddToolButton("NewInportBtn", "input", ElectricalImage(0), true,
                                 &TModuleForm::ButtonNewInPort);
    NewOutportBtn = AddToolButton("NewOutportBtn", "output", ElectricalImage(1), true,
                                  &TModuleForm::ButtonNewOutPort);
    NewGPortBtn = AddToolButton("NewGPortBtn", "generic port", ElectricalImage(2), true,
                                &TModuleForm::ButtonNewPort);
    NewWireBtn = AddToolButton("NewWireBtn", "connector", ElectricalImage(3), true,
                               &TModuleForm::ButtonNewWire);
    NewHandlerBtn = AddToolButton("NewHandlerBtn", "action", ElectricalImage(4), true,
                                  &TModuleForm::ButtonNewEventHandler);
    NewFiberBtn = AddToolButton("NewFiberBtn", "fiber", ElectricalImage(5), true,
                                &TModuleForm::ButtonNewFiber);
    NewThreadBtn = AddToolButton("NewThreadBtn", "thread", ElectricalImage(6), true,
                                 &TModuleForm::ButtonNewThread);
    NewTextBtn =
        AddToolButton("NewTextBtn", "text", ElectricalImage(7), true, &TModuleForm::ButtonAddText);
    NewInstanceBtn = AddToolButton("NewInstanceBtn", "module instance", ElectricalImage(8), true,
                                   &TModuleForm::ButtonNewInstance);
    tools->addSpacing(10);
    CopyBtn = AddToolButton("CopyBtn", "copy selection", EditorToolIcon(EditorTool::Copy), false,
                            &TModuleForm::CopyBtnClick);
    DeleteBtn = AddToolButton("DeleteBtn", "delete selection", ToolIcon(ToolImage::Delete), false,
                              &TModuleForm::DeleteBtnClick);
    RedrawBtn = AddToolButton("RedrawBtn", "redraw", QIcon(), false, &TModuleForm::RedrawClicked);
    RedrawBtn->hide();
    tools->addStretch(1);
    ArrowBtn->setChecked(true);
    CopyBtn->setEnabled(false);
    DeleteBtn->setEnabled(false);

    ScrollBox1 = new QScrollArea(ModuleSheet);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ModuleView = new ModuleDiagramView(
        *core_, [this] { return CurrentModule(); }, ScrollBox1);
    ScrollBox1->setWidget(ModuleView);
    ScrollBox1->horizontalScrollBar()->setSingleStep(66);
    ScrollBox1->verticalScrollBar()->setSingleStep(41);
    UseModulePopupMenu(ModuleView);

    layout->addWidget(Panel1);
    auto* rule = new QFrame(ModuleSheet);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    layout->addWidget(ScrollBox1, 1);
    ModulePages->addTab(ModuleSheet, ElectricalImage(11), "Module View");

    InstanceSheet = new QWidget(ModulePages);
    InstanceSheet->setObjectName("InstanceSheet");
    auto* instanceLayout = new QVBoxLayout(InstanceSheet);
    instanceLayout->setContentsMargins(0, 0, 0, 0);
    InstanceView =
        new ModuleInstanceView([this] { return CurrentModule(); }, GridStep, InstanceSheet);
    instanceLayout->addWidget(InstanceView);
    ModulePages->addTab(InstanceSheet, ElectricalImage(8), "Instance View");
}

QToolButton* TModuleForm::AddToolButton(const char* name, const char* hint, const QIcon& icon,
                                        bool grouped, void (TModuleForm::*handler)()) {
    auto* button = new QToolButton(Panel1);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(23, 22);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (grouped) {
        button->setCheckable(true);
        ToolGroup->addButton(button);
    }
    Panel1->layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            QN::ui::Guarded([this, handler] { (this->*handler)(); }));
    return button;
}

void TModuleForm::CreateCodePages() {
    HppSheet = NewCodeSheet(ModulePages, HeaderEdit, HeaderDamage, "HeaderEdit", "HeaderDamage");
    HppSheet->setObjectName("HppSheet");
    ModulePages->addTab(HppSheet, "Header");
    CppSheet = NewCodeSheet(ModulePages, SourceEdit, SourceDamage, "SourceEdit", "SourceDamage");
    CppSheet->setObjectName("CppSheet");
    ModulePages->addTab(CppSheet, "Source");
    HeaderEdit->installEventFilter(this);
    SourceEdit->installEventFilter(this);
    UseModulePopupMenu(HeaderEdit);
    connect(HeaderEdit, &QPlainTextEdit::textChanged, this,
            QN::ui::Guarded([this] { HeaderEditChange(); }));
    connect(SourceEdit, &QPlainTextEdit::textChanged, this,
            QN::ui::Guarded([this] { SourceEditChange(); }));
}

// --- Module lookup and page size -------------------------------------------------------------

Module* TModuleForm::CurrentModule() const {
    return QN::Designer::GetProject().FindModule(sheet_->Caption);
}

void TModuleForm::ResizeViewFrom(const Module& m) {
    const QN::ui::DiagramSize size = QN::ui::DiagramSizeOf(m.pageWidth, m.pageHeight);
    ModuleView->SetDiagramSize(QSize(size.width, size.height));
}

void TModuleForm::ResizeView() {
    Module* m = CurrentModule();
    if (m == nullptr) return;
    ResizeViewFrom(*m);
    if (ModuleWindow* window = TheModuleWindow()) window->SetModified();
}

// --- Code pages ------------------------------------------------------------------------------

void TModuleForm::ShowHeaderCode() {
    HeaderLocked = true;
    std::ostringstream out;
    if (const Module* m = CurrentModule()) m->WriteHeader(out);
    HeaderEdit->setPlainText(QString::fromStdString(out.str()));
    HeaderDamage->hide();
    HeaderLocked = false;
}

void TModuleForm::ShowSourceCode() {
    SourceLocked = true;
    std::ostringstream out;
    if (const Module* m = CurrentModule()) m->WriteSource(out);
    SourceEdit->setPlainText(QString::fromStdString(out.str()));
    SourceDamage->hide();
    SourceLocked = false;
}

namespace {

// The module's user code stays as it was unless the lines hold a whole region: a deleted marker
// line must not wipe the user's code.
UserCodeRegion StoreUserCode(Module* m, std::string Module::*field,
                             const std::vector<std::string>& lines, QLabel* damageBar) {
    std::string code = m ? m->*field : std::string();
    const UserCodeRegion region = QN::Designer::ExtractUserCode(&lines, code);
    if (m && region == UserCodeRegion::Complete) m->*field = code;
    damageBar->setVisible(region == UserCodeRegion::Incomplete);
    return region;
}

}  // namespace

UserCodeRegion TModuleForm::StoreHeaderUserCode(const std::vector<std::string>& lines) {
    return StoreUserCode(CurrentModule(), &Module::headerUserCode, lines, HeaderDamage);
}

UserCodeRegion TModuleForm::StoreSourceUserCode(const std::vector<std::string>& lines) {
    return StoreUserCode(CurrentModule(), &Module::sourceUserCode, lines, SourceDamage);
}

void TModuleForm::RegenerateCode() {
    Dirty = true;
    ShowHeaderCode();
    ShowSourceCode();
    ModuleView->update();
}

void TModuleForm::HeaderEditChange() {
    if (HeaderLocked) return;
    StoreHeaderUserCode(EditorLines(HeaderEdit));
    if (ModuleWindow* window = TheModuleWindow()) window->SetModified();
}

void TModuleForm::SourceEditChange() {
    if (SourceLocked) return;
    StoreSourceUserCode(EditorLines(SourceEdit));
    if (ModuleWindow* window = TheModuleWindow()) window->SetModified();
}

// --- Inner pages -----------------------------------------------------------------------------

void TModuleForm::ModulePagesChanging() {
    HeaderLocked = true;
    SourceLocked = true;
}

void TModuleForm::PageHidden(int index) {
    if (index == ModulePage) core_->ModuleSheetShowOrHide();
    if (index == HeaderPage) StoreHeaderUserCode(EditorLines(HeaderEdit));
    if (index == SourcePage) StoreSourceUserCode(EditorLines(SourceEdit));
}

void TModuleForm::PageShown(int index) {
    if (index == ModulePage) core_->ModuleSheetShowOrHide();
    if (index == HeaderPage) {
        ShowHeaderCode();
        SetTabStop(HeaderEdit);
    }
    if (index == SourcePage) {
        ShowSourceCode();
        SetTabStop(SourceEdit);
    }
}

void TModuleForm::ShowPage(QWidget* sheet) {
    switchingPage_ = true;
    ModulePages->setCurrentWidget(sheet);
    switchingPage_ = false;
}

bool TModuleForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == HeaderEdit || watched == SourceEdit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F6 && (key->modifiers() & Qt::ControlModifier)) {
            QN::ui::Guard([&] { ShowPage(watched == HeaderEdit ? CppSheet : HppSheet); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Keys, tools and toolbar -----------------------------------------------------------------

bool TModuleForm::HandleKey(std::uint16_t key) { return core_->HandleKey(key); }

void TModuleForm::UpdateToolbar() {
    const bool any = core_->HasSelection();
    DeleteBtn->setEnabled(any);
    CopyBtn->setEnabled(any);
    const bool instanceTool = NewInstanceBtn->isChecked();
    if (ModuleWindow* window = TheModuleWindow()) {
        if (instanceTool) window->ShowPalette();
        else window->HidePalette();
    }
}

void TModuleForm::SelectArrowTool() { core_->SelectArrowTool(); }
void TModuleForm::ClearSelection() { core_->ClearSelection(); }
std::string TModuleForm::MouseStateText() const { return core_->MouseStateText(); }
void TModuleForm::ShowStatus() { core_->ShowStatus(); }

void TModuleForm::ArrowBtnClick() { core_->ArrowBtnClick(); }
void TModuleForm::ButtonNewInPort() { core_->SelectTool(QN::Editor::MouseState::InsertInPort); }
void TModuleForm::ButtonNewOutPort() { core_->SelectTool(QN::Editor::MouseState::InsertOutPort); }
void TModuleForm::ButtonNewPort() { core_->SelectTool(QN::Editor::MouseState::InsertGPort); }
void TModuleForm::ButtonNewWire() { core_->SelectTool(QN::Editor::MouseState::InsertWire); }
void TModuleForm::ButtonNewInstance() { core_->SelectTool(QN::Editor::MouseState::InsertInstance); }
void TModuleForm::ButtonNewEventHandler() {
    core_->SelectTool(QN::Editor::MouseState::InsertHandler);
}
void TModuleForm::ButtonNewFiber() { core_->SelectTool(QN::Editor::MouseState::InsertFiber); }
void TModuleForm::ButtonNewThread() { core_->SelectTool(QN::Editor::MouseState::InsertThread); }
void TModuleForm::ButtonAddText() { core_->SelectTool(QN::Editor::MouseState::InsertText); }
void TModuleForm::CopyBtnClick() { core_->CopySelection(); }
void TModuleForm::DeleteBtnClick() { core_->DeleteSelection(); }

void TModuleForm::RedrawClicked() {
    if (Module* m = CurrentModule()) {
        QN::Editor::RefreshNets(*m);
    }
    ModuleView->update();
    MouseState = QN::Editor::MouseState::Arrow;
}

// --- Diagram picture -------------------------------------------------------------------------

void TModuleForm::ReleaseBitmap() { ModuleView->ReleaseBitmap(); }
void TModuleForm::RedrawBitmap() { ModuleView->RedrawBitmap(); }
