#include "designer/ui/forms/edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidgetItem>

#include "designer/project/orn_project.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/logic/view_zoom.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"

using QN::Designer::Module;

namespace {

QN::Editor::EditHistory* theHistory = nullptr;

// The diagram the user sees: none while the module's symbol or code is in front, where a zoom
// key would change a view out of sight.
ModuleDiagramView* ViewInFront(const TMainForm& form) {
    TModuleForm* editor = form.Pages().ActiveModuleForm();
    if (editor == nullptr || editor->ModulePages->currentIndex() != TModuleForm::ModulePage)
        return nullptr;
    return editor->ModuleView;
}

}  // namespace

EditCommands::EditCommands(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("EditCommands");
    theHistory = &history_;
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

    ZoomPanel = new QLabel(form.StatusBar1);
    ZoomPanel->setObjectName("ZoomPanel");
    ZoomPanel->setMinimumWidth(50);
    ZoomPanel->setAlignment(Qt::AlignCenter);
    ZoomPanel->setFrameShape(QFrame::StyledPanel);
    ZoomPanel->setFrameShadow(QFrame::Sunken);
    ZoomPanel->setToolTip("zoom");
    form.StatusBar1->addPermanentWidget(ZoomPanel);

    connect(form.MainTimer, &QTimer::timeout, this, QN::ui::Guarded([this] { UpdateStates(); }));
    connect(form.Pages().ModulePages, &QTabWidget::currentChanged, this,
            QN::ui::Guarded([this] { UpdateStates(); }));
    UpdateStates();
}

EditCommands::~EditCommands() {
    if (theHistory == &history_) theHistory = nullptr;
}

QN::Editor::EditHistory* TheEditHistory() { return theHistory; }

QAction* EditCommands::Command(const char* name, const QString& text,
                               const QList<QKeySequence>& keys, void (EditCommands::*handler)()) {
    QAction* action = ::Command(&form_, name, text, keys);
    connect(action, &QAction::triggered, this,
            QN::ui::Guarded([this, handler] { (this->*handler)(); }));
    return action;
}

// Before Tools, as desktop programs order their menus.
void EditCommands::CreateMenu() {
    EditMenu = new QMenu("Edit", form_.MainMenu1);
    EditMenu->setObjectName("EditMenu");
    EditMenu->addActions({Undo1, Redo1});
    EditMenu->addSeparator();
    EditMenu->addActions({ZoomIn1, ZoomOut1, FitDrawing1, ActualSize1});
    QAction* before = nullptr;
    for (QAction* entry : form_.MainMenu1->actions())
        if (entry->menu() != nullptr && entry->menu()->title() == "Tools") before = entry;
    form_.MainMenu1->insertMenu(before, EditMenu);
}

void EditCommands::UpdateStates() {
    const Module* m = form_.Pages().CurrentModule();
    const std::string name = m ? m->name : std::string();
    const QString undo = QString::fromStdString(QN::Editor::UndoMenuText(history_, name));
    const QString redo = QString::fromStdString(QN::Editor::RedoMenuText(history_, name));
    if (Undo1->text() != undo) Undo1->setText(undo);
    if (Redo1->text() != redo) Redo1->setText(redo);
    Undo1->setEnabled(m != nullptr && history_.UndoChange(name) != nullptr);
    Redo1->setEnabled(m != nullptr && history_.RedoChange(name) != nullptr);
    ModuleDiagramView* view = ViewInFront(form_);
    const QString text = view ? QString::fromStdString(QN::ui::ZoomText(view->Zoom())) : QString();
    if (ZoomPanel->text() != text) ZoomPanel->setText(text);
    // Without a diagram in front there is no zoom to show, and an empty framed box says nothing.
    ZoomPanel->setVisible(!text.isEmpty());
    // A wheel turn over the view shows at once, not at the next tick.
    if (view != nullptr && !view->ZoomChanged) view->ZoomChanged = [this] { UpdateStates(); };
}

void EditCommands::Undo1Click() { Reverse(true); }
void EditCommands::Redo1Click() { Reverse(false); }

void EditCommands::Reverse(bool undo) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        undo ? text->undo() : text->redo();
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        undo ? line->undo() : line->redo();
        return;
    }
    // A long command may hold on to the module's elements while it pumps the event loop.
    if (form_.IsBusy()) return;
    TModuleForm* editor = form_.Pages().ActiveModuleForm();
    Module* m = editor ? editor->CurrentModule() : nullptr;
    if (m == nullptr) return;
    // The restore replaces every element the editor points to, and the tree's element nodes
    // may stand for others after it: the module's own node is selected first, so that the
    // property page lets go of its element (an open row is taken while it is still the same).
    editor->SelectArrowTool();
    editor->ClearSelection();
    ProjectTree& tree = form_.Tree();
    if (QTreeWidgetItem* node = tree.ActiveModuleNode()) tree.SelectNode(node);
    m = editor->CurrentModule();
    if (m == nullptr) return;
    // What the user typed in the code pages since the change stays (the history sees to it).
    const auto change = undo ? QN::Editor::UndoModuleChange(history_, *m)
                             : QN::Editor::RedoModuleChange(history_, *m);
    if (!change) return;
    ShowRestored(*editor);
}

// As after an edit: the modified mark, the code, the tree's folders, the module's node and
// palette button (the Test property decides both), the property page and the view's size.
void EditCommands::ShowRestored(TModuleForm& editor) {
    form_.SetModified(true);
    editor.ResizeView();
    editor.RegenerateCode();
    const Module* m = editor.CurrentModule();
    if (m == nullptr) return;
    ProjectTree& tree = form_.Tree();
    for (const std::string& folder : QN::ui::FolderNames())
        if (tree.FindFolderNode(folder) != nullptr || QN::ui::ModuleHasFolder(*m, folder))
            tree.RefreshFolder(folder);
    if (QTreeWidgetItem* node = tree.ActiveModuleNode()) {
        ProjectTree::SetNodeImage(node, QN::ui::ModuleImage(m->test));
    }
    Palette& palette = form_.PalettePanel();
    const char* category = QN::ui::kCurrentProjectCategory;
    if (m->test) palette.DeletePaletteButton(category, m->name);
    else if (palette.FindPaletteItem(category, m->name) == nullptr)
        palette.AddPaletteButton(category, m->name);
    tree.DesignTreeChange(nullptr, nullptr);
    editor.ShowStatus();
    UpdateStates();
}

ModulesChangeScope::ModulesChangeScope(std::string change) : change_(std::move(change)) {
    if (QN::Editor::EditHistory* history = TheEditHistory())
        commit_.emplace(*history, QN::Designer::GetProject().GetModules());
}

ModulesChangeScope::~ModulesChangeScope() {
    if (!commit_) return;
    // Only our own images are read back, and those read whole; a failure costs only the step.
    try {
        commit_->Push(QN::Designer::GetProject().GetModules(), change_);
    } catch (...) {
    }
}

// The zoom commands show their result at once, not at the next tick.
void EditCommands::ZoomIn1Click() {
    if (ModuleDiagramView* view = ViewInFront(form_)) view->ZoomBy(1);
    UpdateStates();
}

void EditCommands::ZoomOut1Click() {
    if (ModuleDiagramView* view = ViewInFront(form_)) view->ZoomBy(-1);
    UpdateStates();
}

void EditCommands::FitDrawing1Click() {
    if (ModuleDiagramView* view = ViewInFront(form_)) view->FitDrawing();
    UpdateStates();
}

void EditCommands::ActualSize1Click() {
    if (ModuleDiagramView* view = ViewInFront(form_)) view->SetZoom(1.0);
    UpdateStates();
}
