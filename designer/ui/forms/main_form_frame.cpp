// The main window's frame: module pages, the timers, the application's activation and the module
// editors' popup menu.
#include "designer/ui/forms/main_form.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/inst_form.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using QN::Designer::GetProject;
using QN::Designer::Module;

// The active page is the one the user sees, so its editor is whole even before the window has
// shown it.
TModuleForm* TMainForm::ActiveModuleForm() const {
    const TTabSheet* page = ModulePages->ActivePage();
    if (!page || !page->Tag) return nullptr;
    page->Tag->BuildParts();
    return page->Tag;
}

Module* TMainForm::CurrentModule() const {
    const int index = ModulePages->currentIndex();
    if (index <= 0) return nullptr;
    return GetProject().FindModule(ModulePages->Page(index)->Caption);
}

int TMainForm::FindModulePage(const std::string& moduleName) const {
    for (int i = 1; i < ModulePages->PageCount(); ++i) {
        if (ModulePages->Page(i)->Caption == moduleName) return i;
    }
    return -1;
}

std::vector<TModuleForm*> TMainForm::ModuleForms() const {
    std::vector<TModuleForm*> forms;
    for (int i = 1; i < ModulePages->PageCount(); ++i) {
        if (TModuleForm* form = ModulePages->Page(i)->Tag) forms.push_back(form);
    }
    return forms;
}

void TMainForm::ClearEditorSelections() {
    for (TModuleForm* form : ModuleForms()) form->ClearSelection();
}

namespace {

// A module page with its editor; the sheet owns the editor.
TTabSheet* NewModuleSheet(const std::string& moduleName) {
    auto* sheet = new TTabSheet(moduleName);
    sheet->setObjectName(QString::fromStdString(moduleName));
    sheet->Tag = new TModuleForm(sheet);
    return sheet;
}

}  // namespace

void TMainForm::AddModulePage(const std::string& moduleName) {
    GetProject().AddModule(moduleName);
    // Appending may have moved every module.
    ClearEditorSelections();
    const int index = ModulePages->AddPage(NewModuleSheet(moduleName));
    ModulePages->ActivatePage(index);
    if (QTreeWidgetItem* project = ProjectNode()) {
        auto* node = new QTreeWidgetItem(project, {QString::fromStdString(moduleName)});
        node->setData(0, Qt::UserRole, QN::ui::NodeImage::Module);
        node->setIcon(0, ElectricalImage(QN::ui::NodeImage::Module));
        project->setExpanded(true);
        SelectNode(node);
    }
    AddPaletteButton(QN::ui::kCurrentProjectCategory, moduleName);
    SetModified(true);
}

void TMainForm::OpenModulePage(Module* module) {
    if (!module) return;
    const auto package = QN::ui::SplitPackageModule(module->name);
    if (!package) {
        const bool test = module->test;
        const std::string name = module->name;
        ModulePages->AddPage(NewModuleSheet(name));
        if (!test) AddPaletteButton(QN::ui::kCurrentProjectCategory, name);
        return;
    }
    if (!module->test) {
        AddPaletteButton(package->first, package->second);
        CollapseCategory(FindPaletteCategory(package->first));
    }
}

void TMainForm::ActivateModulePage(const std::string& moduleName) {
    const int index = FindModulePage(moduleName);
    if (index > 0) ModulePages->ActivatePage(index);
}

void TMainForm::HidePalette() {
    Panel2->hide();
    if (InstForm) InstForm->hide();
}

void TMainForm::SetModified(bool modified) {
    modified_ = modified;
    UpdateCaption();
}

void TMainForm::UpdateCaption() {
    const QString caption =
        QString::fromStdString(QN::ui::CaptionText(GetProject().GetFileName(), IsModified()));
    if (windowTitle() != caption) setWindowTitle(caption);
}

void TMainForm::FreeModulePages() {
    const ModulePageControl::Batch batch(*ModulePages);
    // Home first: freeing the active page would show, and so build, each page before it in turn.
    ModulePages->ActivatePage(0);
    for (int i = ModulePages->PageCount() - 1; i >= 1; --i) ModulePages->FreePage(i);
}

void TMainForm::ModulePagesChanging(QObject*, int leavingIndex) {
    DrawTimer->stop();
    if (leavingIndex > 0) {
        if (TTabSheet* page = ModulePages->Page(leavingIndex); page && page->Tag)
            page->Tag->ReleaseBitmap();
    }
}

void TMainForm::ModulePagesChange(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) {
        editor->SelectArrowTool();
        editor->RegenerateCode();
    }
    if (ModulePages->currentIndex() >= 0 && DesignTree->topLevelItemCount() > 0) {
        if (ModulePages->currentIndex() > 0) {
            if (QTreeWidgetItem* node = ActiveModuleNode()) SelectNode(node);
        } else {
            SelectNode(DesignTree->topLevelItem(0));
        }
    }
    HidePalette();
    DrawTimer->start();
}

void TMainForm::MainTimerTimer(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) {
        SetPanelText(0, QN::ui::MousePositionText(editor->SnapPoint.x, editor->SnapPoint.y));
        SetPanelText(1, editor->MouseStateText());
        // A selection or a diagram changed without a mouse move (a delete key, a command of
        // this window) shows at the next tick too.
        editor->ShowStatus();
        editor->UpdateToolbar();
    }
    ApplyCommandStates(QN::ui::EnabledCommands(ReadWindowState()));
    UpdateCaption();
}

QN::ui::WindowState TMainForm::ReadWindowState() const {
    QN::ui::WindowState window;
    window.modulePageActive = ModulePages->currentIndex() > 0;
    window.modulePageCount = ModulePages->PageCount() - 1;
    if (const QTreeWidgetItem* selected = SelectedNode())
        window.selectedNodeImage = NodeImageIndex(selected);
    window.modified = IsModified();
    if (const Module* m = CurrentModule())
        window.currentModule = {m->test, !m->logFile.empty(), !m->traceFile.empty()};
    return window;
}

void TMainForm::ApplyCommandStates(const QN::ui::CommandStates& states) {
    DeleteBtn->setVisible(states.deleteVisible);
    UpBtn->setVisible(states.moveVisible);
    DownBtn->setVisible(states.moveVisible);
    ShowLogFile1->setEnabled(states.showLog);
    Print1->setEnabled(states.print);
    // Only the buttons: their actions stay enabled and so never reset them.
    SaveProjectBtn->setEnabled(states.saveButton);
    ProjectBuildBtn->setEnabled(states.ideButton);
    TracerBtn->setEnabled(states.tracerButton);
}

void TMainForm::DrawTimerTimer(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) editor->RedrawBitmap();
}

void TMainForm::Timer1Timer(QObject*) { Timer1->stop(); }
void TMainForm::Timer2Timer(QObject*) { Timer2->stop(); }

void TMainForm::ApplicationEvents1Activate(QObject*) {
    std::vector<std::string> warnings;
    const bool changed = GetProject().ReloadUserCode(&warnings);
    ShowWarnings(warnings);
    if (!changed) return;
    SetModified(true);
    if (TModuleForm* editor = ActiveModuleForm()) {
        editor->ShowHeaderCode();
        editor->ShowSourceCode();
    }
    QN::ui::Dialogs().ShowMessage("", "Modules were updated");
}

void TMainForm::ModulePopupMenuPopup(QObject*) {
    // The settings store reads a missing value as "", so an empty value counts as missing.
    std::optional<std::string> setting = QN::ui::ReadSetting("Compiler");
    if (setting && setting->empty()) setting.reset();
    const QN::ui::PopupIdeItem item = QN::ui::PopupIdeCaption(setting);
    OpeninVisualStudio1->setText(QString::fromStdString(item.caption));
    OpeninVisualStudio1->setIcon(ElectricalImage(item.image));
    OpeninVisualStudio1->setData(item.image);
}

void TMainForm::Print3Click(QObject* Sender) { PrintBtnClick(Sender); }

void TMainForm::QuickPrint1Click(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) editor->QuickPrint();
}

void TMainForm::OpeninVisualStudio1Click(QObject* Sender) { ProjectOpenIDEClick(Sender); }

void TMainForm::Refresh2Click(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) editor->RegenerateCode();
}

void TMainForm::CategoryButtons1MouseMove(QObject*, int y) { PaletteMouseY = y; }
