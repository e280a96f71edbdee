// The heavy parts of a module page's editor, built when the page is first shown: the inner
// pages with the diagram and its tool bar, the instance view, and the header and source editors
// with their texts, and what runs on them.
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
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/ui/seams/guarded.h"
#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/forms/module_window.h"
#include "designer/ui/widgets/code_edit.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/module_view_icons.h"
#include "designer/ui/widgets/module_view_instance.h"
#include "platform/text_file.h"

using QN::Designer::Module;

namespace {

// Splits the editor's whole text into lines, the form in which the module stores user code; both
// the typing path and the page-hidden path pass the full text, never just the changed part.
std::vector<std::string> EditorLines(const QPlainTextEdit* edit) {
    return QN::platform::SplitLines(edit->toPlainText().toStdString());
}

// Generated code keeps its layout: a fixed-pitch 12 px font, no line wrapping, and both scroll
// bars always present, so the view does not shift when a long line appears.
CodeEdit* NewCodeEdit(QWidget* parent, const char* name) {
    auto* edit = new CodeEdit(parent);
    edit->setObjectName(name);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    edit->setFont(mono);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab inserts a tab character instead of moving focus; SetTabStop gives that character its
    // width.
    edit->setTabChangesFocus(false);
    return edit;
}

// Every notice bar starts hidden; its owner shows it. The name is a std::string because the note's
// name is built from the editor's name.
QLabel* NewNoticeBar(QWidget* parent, const std::string& name, const char* text) {
    auto* bar = new QLabel(parent);
    bar->setObjectName(QString::fromStdString(name));
    bar->setText(text);
    bar->setWordWrap(true);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setStyleSheet("background: #fff4c2; color: #5a4500; border-bottom: 1px solid #d8c27a;");
    bar->hide();
    return bar;
}

// A code page: its damage bar and the note that only the region takes typing over the editor.
// The note shows when an edit outside the region is refused, until the text changes.
QWidget* NewCodeSheet(QWidget* parent, QPlainTextEdit*& edit, QLabel*& bar, const char* editName,
                      const char* barName) {
    auto* sheet = new QWidget(parent);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The damage bar is handed back through the reference. ShowDamage shows it while a region is
    // incomplete, and ShowGeneratedCode hides it again.
    bar = NewNoticeBar(sheet, barName,
                       "The user-code region is incomplete: a marker line is missing. The module "
                       "keeps its previous user code until both marker lines are back.");
    QLabel* note = NewNoticeBar(
        sheet, std::string(editName) + "ReadOnlyNote",
        "Only the user-code region can be edited: the lines between \"#pragma region ORN User "
        "Code\" and \"#pragma endregion\". The rest is generated from the module.");
    CodeEdit* code = NewCodeEdit(sheet, editName);
    // A refused edit shows the note, and any later text change hides it, including the change
    // ShowGeneratedCode makes when it puts in the module's text.
    QObject::connect(code, &CodeEdit::Refused, note, &QWidget::show);
    QObject::connect(code, &QPlainTextEdit::textChanged, note, &QWidget::hide);
    // The editor is handed back through the reference, so the caller's member is set. The sheet
    // stacks damage bar, note and editor from top to bottom.
    edit = code;
    layout->addWidget(bar);
    layout->addWidget(note);
    layout->addWidget(edit);
    return sheet;
}

// One tab stop every four blanks: the code pages' fixed tab width.
void SetTabStop(QPlainTextEdit* edit) {
    // The tab stop is four space widths in the editor's current font; for example, a 7 px space
    // gives a 28 px stop.
    edit->setTabStopDistance(4 * QFontMetrics(edit->font()).horizontalAdvance(QLatin1Char(' ')));
}

// The main window's module popup menu on right-clicks over widget.
void UseModulePopupMenu(QWidget* widget, ModuleWindow& window) {
    // With a custom context-menu policy Qt drops its default menu and emits
    // customContextMenuRequested with a point local to the widget. mapToGlobal turns that point
    // into the screen position the popup needs.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     QN::ui::Guarded([widget, &window](const QPoint& at) {
                         window.PopupModuleMenu(widget->mapToGlobal(at));
                     }));
}

// The page shows the text generated from the module (none without one); the lock keeps the
// page's change handling from storing that text back as user code. A page that shows that text
// already keeps its caret and its undo steps. undoable: the new text is one step of the editor's
// undo, so that Undo brings back what the page showed before.
void ShowGeneratedCode(QPlainTextEdit* edit, QLabel* damageBar, bool& locked, const Module* m,
                       std::string (Module::*text)() const, bool undoable = false) {
    // setPlainText and insertText both emit textChanged, which reaches HeaderEditChange or
    // SourceEditChange. While the lock is set those return at once, so the module's own text is
    // not typed back into it as user code.
    locked = true;
    const QString generated = m ? QString::fromStdString((m->*text)()) : QString();
    // When the text is already equal, nothing is touched. Otherwise setPlainText would clear the
    // editor's undo history and move the caret.
    if (edit->toPlainText() != generated) {
        // The undoable path selects the whole document and inserts the new text inside one edit
        // block, so a single Undo restores the text the page showed before.
        if (undoable) {
            QTextCursor cursor(edit->document());
            cursor.beginEditBlock();
            cursor.select(QTextCursor::Document);
            cursor.insertText(generated);
            cursor.endEditBlock();
        } else {
            edit->setPlainText(generated);
        }
    }
    // The bar spoke of the editor's old text; the page now shows the module's text, so the bar
    // goes.
    damageBar->hide();
    // Unlocked from here on, the user's typing reaches the module. Both locks start true, and
    // ModulePagesChanging sets them again.
    locked = false;
}

}  // namespace

// The tabs are added in the order of the Page enum (module, instance, header, source,
// documentation). PageShown, PageHidden and the setTabVisible call below all rely on those
// indices, so adding or reordering tabs breaks them.
void TModuleForm::BuildParts() {
    if (PartsBuilt()) return;
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    ModulePages = new QTabWidget(this);
    ModulePages->setObjectName("ModulePages");
    ModulePages->setTabPosition(QTabWidget::South);
    ModulePages->setDocumentMode(true);
    UseModulePopupMenu(ModulePages, window_);
    CreateModulePage();
    CreateCodePages();
    BrowserSheet = new QWidget(ModulePages);
    BrowserSheet->setObjectName("BrowserSheet");
    ModulePages->addTab(BrowserSheet, "Documentation");
    ModulePages->setTabVisible(BrowserPage, false);
    // The handler is connected after the tabs exist, so adding them does not run it. shownPage_
    // starts at 0, the first tab. On a user's switch from Header (2) to Source (3): both locks are
    // set, the header lines are stored, shownPage_ becomes 3, and the source text is regenerated
    // from the module and unlocked. The header stays locked until it is shown again.
    connect(ModulePages, &QTabWidget::currentChanged, this, QN::ui::Guarded([this](int index) {
                if (!switchingPage_) ModulePagesChanging();
                PageHidden(shownPage_);
                shownPage_ = index;
                PageShown(index);
            }));
    // Without a module the view keeps its default size and both editors stay empty and locked.
    if (const Module* m = CurrentModule()) {
        ResizeViewFrom(*m);
        ShowHeaderCode();
        ShowSourceCode();
    }
    own->addWidget(ModulePages);
    // Built while this form is being shown, the pages would otherwise wait for the next turn of
    // the event loop to appear.
    ModulePages->show();
}

// Builds the first two tabs, indices 0 and 1: the diagram sheet (tool panel, rule, scroll area)
// and the instance sheet.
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
    // Only buttons added with grouped set join this exclusive group, so checking one tool unchecks
    // the others. Copy, Delete and Redraw stay plain click buttons.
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
    // The gap sets the selection actions apart from the insert tools.
    tools->addSpacing(10);
    CopyBtn = AddToolButton("CopyBtn", "copy selection", EditorToolIcon(EditorTool::Copy), false,
                            &TModuleForm::CopyBtnClick);
    DeleteBtn = AddToolButton("DeleteBtn", "delete selection", ToolIcon(ToolImage::Delete), false,
                              &TModuleForm::DeleteBtnClick);
    // Redraw is built and connected but hidden, so its handler still runs through the button.
    RedrawBtn = AddToolButton("RedrawBtn", "redraw", QIcon(), false, &TModuleForm::RedrawClicked);
    RedrawBtn->hide();
    tools->addStretch(1);
    // Copy and Delete start disabled; UpdateToolbar enables them while the core has a selection.
    ArrowBtn->setChecked(true);
    CopyBtn->setEnabled(false);
    DeleteBtn->setEnabled(false);

    ScrollBox1 = new QScrollArea(ModuleSheet);
    ScrollBox1->setObjectName("ScrollBox1");
    // The view keeps the size ResizeViewFrom gives it, and the scroll area scrolls over it instead
    // of stretching it to fit.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The view gets the core and a lambda that looks the module up at each call, so it keeps no
    // module pointer of its own.
    ModuleView = new ModuleDiagramView(
        *core_, [this] { return CurrentModule(); }, ScrollBox1);
    ScrollBox1->setWidget(ModuleView);
    ScrollBox1->horizontalScrollBar()->setSingleStep(66);
    ScrollBox1->verticalScrollBar()->setSingleStep(41);
    UseModulePopupMenu(ModuleView, window_);

    layout->addWidget(Panel1);
    auto* rule = new QFrame(ModuleSheet);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    // Stretch factor 1 gives the scroll area all the sheet's spare height.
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

// Each button is appended to Panel1's layout, so the order of calls is the left-to-right order.
// Panel1 and ToolGroup must exist first. NoFocus keeps a click from taking keyboard focus away
// from the diagram.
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
    // clicked runs the handler on every click, even on a tool that is already checked.
    connect(button, &QToolButton::clicked, this,
            QN::ui::Guarded([this, handler] { (this->*handler)(); }));
    return button;
}

// The code tabs come after the two module tabs, which gives them indices 2 and 3. The event filter
// is what catches Ctrl+F6 in either editor.
void TModuleForm::CreateCodePages() {
    HppSheet = NewCodeSheet(ModulePages, HeaderEdit, HeaderDamage, "HeaderEdit", "HeaderDamage");
    HppSheet->setObjectName("HppSheet");
    ModulePages->addTab(HppSheet, "Header");
    CppSheet = NewCodeSheet(ModulePages, SourceEdit, SourceDamage, "SourceEdit", "SourceDamage");
    CppSheet->setObjectName("CppSheet");
    ModulePages->addTab(CppSheet, "Source");
    HeaderEdit->installEventFilter(this);
    SourceEdit->installEventFilter(this);
    UseModulePopupMenu(HeaderEdit, window_);
    // textChanged fires for programmatic changes as well as typing; the locks decide which of them
    // reach the module.
    connect(HeaderEdit, &QPlainTextEdit::textChanged, this,
            QN::ui::Guarded([this] { HeaderEditChange(); }));
    connect(SourceEdit, &QPlainTextEdit::textChanged, this,
            QN::ui::Guarded([this] { SourceEditChange(); }));
}

// --- Code pages ------------------------------------------------------------------------------

// Before the code pages are built there is nothing to show: they take their texts from the
// module when they are.
void TModuleForm::ShowHeaderCode() {
    // HeaderEdit is null until CreateCodePages has run.
    if (!HeaderEdit) return;
    ShowGeneratedCode(HeaderEdit, HeaderDamage, HeaderLocked, CurrentModule(), &Module::HeaderText);
}

void TModuleForm::ShowSourceCode() {
    if (!SourceEdit) return;
    ShowGeneratedCode(SourceEdit, SourceDamage, SourceLocked, CurrentModule(), &Module::SourceText);
}

// Each editor that exists is refilled as one undo step of its own.
void TModuleForm::ShowTakenCode() {
    const Module* m = CurrentModule();
    if (HeaderEdit)
        ShowGeneratedCode(HeaderEdit, HeaderDamage, HeaderLocked, m, &Module::HeaderText, true);
    if (SourceEdit)
        ShowGeneratedCode(SourceEdit, SourceDamage, SourceLocked, m, &Module::SourceText, true);
}

// Dirty has the cached picture rebuilt; update only schedules a repaint.
void TModuleForm::RegenerateCode() {
    Dirty = true;
    ShowHeaderCode();
    ShowSourceCode();
    if (ModuleView) ModuleView->update();
}

// When unlocked, the editor's whole text goes to TypeHeaderUserCode. That stores a complete
// region, or shows the damage bar when a marker line is missing.
void TModuleForm::HeaderEditChange() {
    if (HeaderLocked) return;
    TypeHeaderUserCode(EditorLines(HeaderEdit));
}

void TModuleForm::SourceEditChange() {
    if (SourceLocked) return;
    TypeSourceUserCode(EditorLines(SourceEdit));
}

// --- Inner pages -----------------------------------------------------------------------------

void TModuleForm::ModulePagesChanging() {
    // Both locks are set, not just the one for the page being left, so no textChanged during the
    // switch stores anything.
    HeaderLocked = true;
    SourceLocked = true;
}

// Receives the index of the page being left. Leaving a code page stores its lines through the
// Store path rather than the Type path; the module page notifies the core, as showing it does.
void TModuleForm::PageHidden(int index) {
    if (index == ModulePage) core_->ModuleSheetShowOrHide();
    if (index == HeaderPage) StoreHeaderUserCode(EditorLines(HeaderEdit));
    if (index == SourcePage) StoreSourceUserCode(EditorLines(SourceEdit));
}

// Regenerating on show brings in user code changed elsewhere while the page was hidden.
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

// setCurrentWidget emits currentChanged synchronously, so the handler sees the flag and skips the
// locks. It emits nothing when the sheet is already current.
void TModuleForm::ShowPage(QWidget* sheet) {
    switchingPage_ = true;
    ModulePages->setCurrentWidget(sheet);
    switchingPage_ = false;
}

bool TModuleForm::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+F6 in either code editor switches to the other code page. Returning true keeps the key
    // from reaching the editor; every other event goes to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == HeaderEdit || watched == SourceEdit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F6 && (key->modifiers() & Qt::ControlModifier)) {
            QN::ui::Guard([&] { ShowPage(watched == HeaderEdit ? CppSheet : HppSheet); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
