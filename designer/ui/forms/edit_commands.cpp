#include "designer/ui/forms/edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QStatusBar>
#include <QTreeWidgetItem>

#include <algorithm>

#include "designer/project/orn_project.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/command_states.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/logic/view_zoom.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"

using QN::Designer::Module;

namespace {

// The diagram the user sees: none while the module's symbol or code is in front, where a zoom
// key would change a view out of sight.
ModuleDiagramView* ViewInFront(const DesignPages& pages) {
    TModuleForm* editor = pages.ActiveModuleForm();
    if (editor == nullptr || editor->ModulePages->currentIndex() != TModuleForm::ModulePage)
        return nullptr;
    return editor->ModuleView;
}

bool IsMenu(const QWidget* widget) {
    return qobject_cast<const QMenuBar*>(widget) != nullptr ||
           qobject_cast<const QMenu*>(widget) != nullptr;
}

}  // namespace

EditCommands::EditCommands(QMainWindow& window, MainFrame& frame, DesignPages& pages,
                           ProjectTree& tree, Palette& palette)
    : QObject(&window),
      window_(window),
      frame_(frame),
      pages_(pages),
      tree_(tree),
      palette_(palette) {
    setObjectName("EditCommands");
    QN::Editor::SetTheEditHistory(&history_);
    QN::Editor::SetLostStepReport(
        [this](const std::string& text) { frame_.SetPanelText(4, text); });
    // A module whose pins followed another module's change shows it at once: its diagram and its
    // generated code.
    QN::Editor::SetFollowedModulesReport([this](const std::vector<std::string>& modules) {
        for (TModuleForm* editor : pages_.ModuleForms()) {
            const Module* m = editor->CurrentModule();
            if (m != nullptr && std::find(modules.begin(), modules.end(), m->name) != modules.end())
                editor->RegenerateCode();
        }
    });
    // Every step stored, undone or redone and every save moves the project towards its saved
    // point or away from it: the mark and the menu follow at once.
    history_.SetChanged([this] {
        frame_.ShowModifiedMark();
        UpdateStates();
    });
    Undo1 = Command("Undo1", "Undo", {QKeySequence("Ctrl+Z")}, &EditCommands::Undo1Click);
    Redo1 = Command("Redo1", "Redo", {QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")},
                    &EditCommands::Redo1Click);
    ZoomIn1 = Command("ZoomIn1", "Zoom &In", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")},
                      &EditCommands::ZoomIn1Click);
    ZoomOut1 =
        Command("ZoomOut1", "Zoom &Out", {QKeySequence("Ctrl+-")}, &EditCommands::ZoomOut1Click);
    FitDrawing1 = Command("FitDrawing1", "&Fit Drawing", {QKeySequence("Ctrl+0")},
                          &EditCommands::FitDrawing1Click);
    ActualSize1 = Command("ActualSize1", "&Actual Size", {QKeySequence("Ctrl+1")},
                          &EditCommands::ActualSize1Click);
    CreateMenu();

    ZoomPanel = new QLabel(window.statusBar());
    ZoomPanel->setObjectName("ZoomPanel");
    ZoomPanel->setMinimumWidth(50);
    ZoomPanel->setAlignment(Qt::AlignCenter);
    ZoomPanel->setFrameShape(QFrame::StyledPanel);
    ZoomPanel->setFrameShadow(QFrame::Sunken);
    ZoomPanel->setToolTip("zoom");
    window.statusBar()->addPermanentWidget(ZoomPanel);

    connect(pages.ModulePages, &QTabWidget::currentChanged, this,
            QN::ui::Guarded([this] { UpdateStates(); }));
    // The menu names what Ctrl+Z does where the focus is. The pages are the context: the focus
    // moves while the window is torn down, after the pages went.
    connect(qApp, &QApplication::focusChanged, pages.ModulePages, [this](QWidget*, QWidget* now) {
        QN::ui::Guard([&] {
            if (now != nullptr && !IsMenu(now)) focusBeforeMenu_ = now;
            UpdateStates();
        });
    });
    connect(EditMenu, &QMenu::aboutToShow, this, QN::ui::Guarded([this] { UpdateStates(); }));
    UpdateStates();
}

EditCommands::~EditCommands() {
    history_.SetChanged(nullptr);
    if (QN::Editor::TheEditHistory() == &history_) {
        QN::Editor::SetTheEditHistory(nullptr);
        QN::Editor::SetLostStepReport(nullptr);
        QN::Editor::SetFollowedModulesReport(nullptr);
    }
}

QAction* EditCommands::Command(const char* name, const QString& text,
                               const QList<QKeySequence>& keys, void (EditCommands::*handler)()) {
    QAction* action = ::Command(&window_, name, text, keys);
    connect(action, &QAction::triggered, this,
            QN::ui::Guarded([this, handler] { (this->*handler)(); }));
    return action;
}

// Before Tools, as desktop programs order their menus.
void EditCommands::CreateMenu() {
    QMenuBar* bar = window_.menuBar();
    EditMenu = new QMenu("Edit", bar);
    EditMenu->setObjectName("EditMenu");
    EditMenu->addActions({Undo1, Redo1});
    EditMenu->addSeparator();
    EditMenu->addActions({ZoomIn1, ZoomOut1, FitDrawing1, ActualSize1});
    QAction* before = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->menu() != nullptr && entry->menu()->title() == "Tools") before = entry;
    bar->insertMenu(before, EditMenu);
}

void EditCommands::UpdateStates() {
    const Module* m = pages_.CurrentModule();
    const std::string name = m ? m->name : std::string();
    QN::ui::EditState state;
    state.historyUndo = m != nullptr && history_.UndoChange(name) != nullptr;
    state.historyRedo = m != nullptr && history_.RedoChange(name) != nullptr;
    QString undo = QString::fromStdString(QN::Editor::UndoMenuText(history_, name));
    QString redo = QString::fromStdString(QN::Editor::RedoMenuText(history_, name));
    // In a code page or a text field the keys take back its own typing, and so does the menu.
    if (const std::optional<TextUndo> typing = FocusedTextUndo()) {
        state.typing = QN::ui::EditState::Typing{typing->canUndo, typing->canRedo};
        undo = QString::fromStdString(QN::Editor::TypingMenuText("Undo"));
        redo = QString::fromStdString(QN::Editor::TypingMenuText("Redo"));
    }
    if (Undo1->text() != undo) Undo1->setText(undo);
    if (Redo1->text() != redo) Redo1->setText(redo);
    const QN::ui::EditCommandStates states = QN::ui::EnabledEditCommands(state);
    Undo1->setEnabled(states.undo);
    Redo1->setEnabled(states.redo);
    ModuleDiagramView* view = ViewInFront(pages_);
    const QString text = view ? QString::fromStdString(QN::ui::ZoomText(view->Zoom())) : QString();
    if (ZoomPanel->text() != text) ZoomPanel->setText(text);
    // Without a diagram in front there is no zoom to show, and an empty framed box says nothing.
    ZoomPanel->setVisible(!text.isEmpty());
    // A wheel turn over the view shows at once, not at the next tick.
    if (view != nullptr && !view->ZoomChanged) view->ZoomChanged = [this] { UpdateStates(); };
}

QWidget* EditCommands::EditFocus() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && !IsMenu(focus)) return focus;
    QWidget* before = focusBeforeMenu_.data();
    return before != nullptr && before->isVisible() ? before : nullptr;
}

std::optional<EditCommands::TextUndo> EditCommands::FocusedTextUndo() const {
    QWidget* focus = EditFocus();
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus); text != nullptr && !text->isReadOnly())
        return TextUndo{text->document()->isUndoAvailable(), text->document()->isRedoAvailable()};
    if (auto* line = qobject_cast<QLineEdit*>(focus); line != nullptr && !line->isReadOnly())
        return TextUndo{line->isUndoAvailable(), line->isRedoAvailable()};
    return std::nullopt;
}

void EditCommands::Undo1Click() { Reverse(true); }
void EditCommands::Redo1Click() { Reverse(false); }

void EditCommands::Reverse(bool undo) {
    QWidget* focus = EditFocus();
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus); text != nullptr && !text->isReadOnly()) {
        undo ? text->undo() : text->redo();
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus); line != nullptr && !line->isReadOnly()) {
        undo ? line->undo() : line->redo();
        return;
    }
    // A long command may hold on to the module's elements while it pumps the event loop.
    if (frame_.IsBusy()) return;
    TModuleForm* editor = pages_.ActiveModuleForm();
    Module* m = editor ? editor->CurrentModule() : nullptr;
    if (m == nullptr) return;
    // The restore replaces every element the editor points to, and the tree's element nodes
    // may stand for others after it: the module's own node is selected first, so that the
    // property page lets go of its element (an open row is taken while it is still the same).
    editor->SelectArrowTool();
    editor->ClearSelection();
    if (QTreeWidgetItem* node = tree_.ActiveModuleNode()) tree_.SelectNode(node);
    m = editor->CurrentModule();
    if (m == nullptr) return;
    // What the user typed in the code pages since the change stays (the history sees to it).
    std::string refusal;
    const auto change = undo ? QN::Editor::UndoModuleChange(history_, *m, &refusal)
                             : QN::Editor::RedoModuleChange(history_, *m, &refusal);
    if (!refusal.empty()) QN::ui::Dialogs().ShowError(refusal);
    if (!change) return;
    ShowRestored(*editor);
}

// As after an edit: the modified mark (as the saved point has it), the code, the tree's folders, the module's node and
// palette button (the Test property decides both), the property page and the view's size.
void EditCommands::ShowRestored(TModuleForm& editor) {
    frame_.ShowModifiedMark();
    editor.ResizeView();
    editor.RegenerateCode();
    const Module* m = editor.CurrentModule();
    if (m == nullptr) return;
    for (const std::string& folder : QN::ui::FolderNames()) tree_.RefreshFolder(folder);
    if (QTreeWidgetItem* node = tree_.ActiveModuleNode()) {
        ProjectTree::SetNodeImage(node, QN::ui::ModuleImage(m->test));
    }
    const char* category = QN::ui::kCurrentProjectCategory;
    if (m->test) palette_.DeletePaletteButton(category, m->name);
    else if (palette_.FindPaletteItem(category, m->name) == nullptr)
        palette_.AddPaletteButton(category, m->name);
    tree_.DesignTreeChange(nullptr, nullptr);
    editor.ShowStatus();
    UpdateStates();
}

// The zoom commands show their result at once, not at the next tick.
void EditCommands::ZoomIn1Click() {
    if (ModuleDiagramView* view = ViewInFront(pages_)) view->ZoomBy(1);
    UpdateStates();
}

void EditCommands::ZoomOut1Click() {
    if (ModuleDiagramView* view = ViewInFront(pages_)) view->ZoomBy(-1);
    UpdateStates();
}

void EditCommands::FitDrawing1Click() {
    if (ModuleDiagramView* view = ViewInFront(pages_)) view->FitDrawing();
    UpdateStates();
}

void EditCommands::ActualSize1Click() {
    if (ModuleDiagramView* view = ViewInFront(pages_)) view->SetZoom(1.0);
    UpdateStates();
}
