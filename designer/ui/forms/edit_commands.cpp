#include "designer/ui/forms/edit_commands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/view_zoom.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/module_view.h"

namespace {

ModuleDiagramView* ViewInFront(const TMainForm& form) {
    TModuleForm* editor = form.ActiveModuleForm();
    return editor ? editor->ModuleView : nullptr;
}

}  // namespace

EditCommands::EditCommands(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("EditCommands");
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
    connect(form.ModulePages, &QTabWidget::currentChanged, this,
            QN::ui::Guarded([this] { UpdateStates(); }));
    UpdateStates();
}

QAction* EditCommands::Command(const char* name, const QString& text,
                               const QList<QKeySequence>& keys, void (EditCommands::*handler)()) {
    auto* action = new QAction(text, &form_);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this,
            QN::ui::Guarded([this, handler] { (this->*handler)(); }));
    return action;
}

// Before Tools, as desktop programs order their menus.
void EditCommands::CreateMenu() {
    EditMenu = new QMenu("Edit", form_.MainMenu1);
    EditMenu->setObjectName("EditMenu");
    EditMenu->addActions({ZoomIn1, ZoomOut1, FitDrawing1, ActualSize1});
    QAction* before = nullptr;
    for (QAction* entry : form_.MainMenu1->actions())
        if (entry->menu() != nullptr && entry->menu()->title() == "Tools") before = entry;
    form_.MainMenu1->insertMenu(before, EditMenu);
}

void EditCommands::UpdateStates() {
    ModuleDiagramView* view = ViewInFront(form_);
    const QString text = view ? QString::fromStdString(QN::ui::ZoomText(view->Zoom())) : QString();
    if (ZoomPanel->text() != text) ZoomPanel->setText(text);
    // A wheel turn over the view shows at once, not at the next tick.
    if (view != nullptr && !view->ZoomChanged) view->ZoomChanged = [this] { UpdateStates(); };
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
