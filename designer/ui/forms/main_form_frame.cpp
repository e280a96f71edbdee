// The main window's frame: timers and the commands' states, the application's activation, the
// module pages' popup menu, the window's place on the screen and its closing.
#include "designer/ui/forms/main_form.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/about.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/outside_tools.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/outside_code_question.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/window_place.h"
#include "util/identity.h"
#include "util/registry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

using QN::Designer::GetProject;
using QN::Designer::Module;

namespace {

constexpr int kProductPicture = 201;

std::string SettingPath(const std::string& name) { return QN::Designer::GetSettingsKey() + name; }

}  // namespace

void TMainForm::SetModified(bool modified) {
    if (QN::Editor::EditHistory* history = QN::Editor::TheEditHistory())
        modified ? history->MarkChangedOutside() : history->MarkSaved();
    modified_ = modified;
    UpdateCaption();
}

void TMainForm::ShowModifiedMark() {
    const QN::Editor::EditHistory* history = QN::Editor::TheEditHistory();
    modified_ = history == nullptr || !history->AtSavedPoint();
    UpdateCaption();
}

void TMainForm::UpdateCaption() {
    const QString caption =
        QString::fromStdString(QN::ui::CaptionText(GetProject().GetFileName(), IsModified()));
    if (windowTitle() != caption) setWindowTitle(caption);
}

void TMainForm::PauseRefresh() { MainTimer->stop(); }

void TMainForm::ResumeRefresh() { MainTimer->start(); }

// --- What the module pages ask of the window --------------------------------------------------

void TMainForm::RefreshFolder(const std::string& folder) { tree_->RefreshFolder(folder); }

void TMainForm::ShowSelection() { tree_->ShowSelection(); }

void TMainForm::ShowSelectedNode() { tree_->DesignTreeChange(nullptr, nullptr); }

std::string TMainForm::SelectedPaletteModule() const { return palette_->SelectedPaletteModule(); }

void TMainForm::ClearPaletteSelection() { palette_->ClearPaletteSelection(); }

bool TMainForm::PaletteShown() const { return palette_->Shown(); }

void TMainForm::ShowPalette() { palette_->Show(); }

void TMainForm::HidePalette() { palette_->Hide(); }

void TMainForm::PopupModuleMenu(const QPoint& globalAt) { ModulePopupMenu->popup(globalAt); }

// --- Pages and timers ---------------------------------------------------------------------

void TMainForm::ModulePagesChanging(QObject*, int leavingIndex) {
    DrawTimer->stop();
    pages_->ReleaseBitmap(leavingIndex);
}

void TMainForm::ModulePagesChange(QObject*) {
    if (TModuleForm* editor = pages_->ActiveModuleForm()) {
        editor->SelectArrowTool();
        editor->RegenerateCode();
    }
    const int index = pages_->ModulePages->currentIndex();
    if (index >= 0 && tree_->DesignTree->topLevelItemCount() > 0) {
        if (index > 0) {
            if (QTreeWidgetItem* node = tree_->ActiveModuleNode()) tree_->SelectNode(node);
        } else {
            tree_->SelectNode(tree_->DesignTree->topLevelItem(0));
        }
    }
    palette_->Hide();
    DrawTimer->start();
}

void TMainForm::MainTimerTimer(QObject*) {
    if (TModuleForm* editor = pages_->ActiveModuleForm()) {
        SetPanelText(0, QN::ui::MousePositionText(editor->SnapPoint.x, editor->SnapPoint.y));
        SetPanelText(1, editor->MouseStateText());
        // A selection or a diagram changed without a mouse move (a delete key, a command of
        // this window) shows at the next tick too.
        editor->ShowStatus();
        editor->UpdateToolbar();
    }
    LookAgainAfterQuestions();
    ApplyCommandStates(QN::ui::EnabledCommands(ReadWindowState()));
    UpdateCaption();
}

QN::ui::WindowState TMainForm::ReadWindowState() const {
    QN::ui::WindowState window;
    window.modulePageActive = pages_->ModulePages->currentIndex() > 0;
    window.modulePageCount = pages_->ModulePages->PageCount() - 1;
    if (const QTreeWidgetItem* selected = tree_->SelectedNode())
        window.selectedNodeImage = ProjectTree::NodeImageIndex(selected);
    window.modified = IsModified();
    if (const Module* m = pages_->CurrentModule())
        window.currentModule = {m->test, !m->logFile.empty(), !m->traceFile.empty()};
    return window;
}

void TMainForm::ApplyCommandStates(const QN::ui::CommandStates& states) {
    modules_->ShowTreeButtons(states.deleteVisible, states.moveVisible);
    tools_->ShowLogFile1->setEnabled(states.showLog);
    tools_->Print1->setEnabled(states.print);
    // Only the buttons: their actions stay enabled and so never reset them.
    project_->SaveProjectBtn->setEnabled(states.saveButton);
    tools_->ProjectBuildBtn->setEnabled(states.ideButton);
    tools_->TracerBtn->setEnabled(states.tracerButton);
}

void TMainForm::DrawTimerTimer(QObject*) {
    if (TModuleForm* editor = pages_->ActiveModuleForm()) editor->RedrawBitmap();
}

void TMainForm::Timer1Timer(QObject*) { Timer1->stop(); }
void TMainForm::Timer2Timer(QObject*) { Timer2->stop(); }

// While a question is open or a save is under way the project is theirs: an activation then
// would change what the question is about, or reverse the user's answer. It is looked at again
// once they end (LookAgainAfterQuestions, on the window's tick).
bool TMainForm::QuestionOrSaveUnderWay() const {
    return IsBusy() || QApplication::activeModalWidget() != nullptr;
}

void TMainForm::LookAgainAfterQuestions() {
    if (activationPending_ && !QuestionOrSaveUnderWay()) ApplicationEvents1Activate(this);
}

void TMainForm::ApplicationEvents1Activate(QObject*) {
    if (QuestionOrSaveUnderWay()) {
        activationPending_ = true;
        return;
    }
    activationPending_ = false;
    bool changed = false;
    {
        // The question below holds the project as well; a return to the program while it is
        // open is answered by this look.
        const BusyScope busy(*this);
        std::vector<std::string> warnings;
        std::vector<QN::Designer::OutsideCode> asked;
        changed = GetProject().ReloadUserCode(&warnings, &asked);
        ShowWarnings(warnings);
        if (!asked.empty()) {
            switch (QN::ui::Dialogs().Ask(QN::ui::OutsideCodeQuestion(asked),
                                          QN::ui::Buttons::KeepTakeCancel)) {
                case QN::ui::Answer::Yes: GetProject().KeepDesignerCode(asked); break;
                case QN::ui::Answer::No:
                    GetProject().TakeOutsideCode(asked);
                    changed = true;
                    break;
                default: break;
            }
        }
    }
    activationPending_ = false;
    if (!changed) return;
    SetModified(true);
    // Every page that shows code, as one step of its editor's undo: Undo there brings back the
    // code it showed before.
    for (TModuleForm* editor : pages_->ModuleForms()) editor->ShowTakenCode();
    QN::ui::Dialogs().ShowMessage("", "Modules were updated");
}

// --- The module pages' popup menu, Help and Exit -------------------------------------------

void TMainForm::ModulePopupMenuPopup(QObject*) {
    // The settings store reads a missing value as "", so an empty value counts as missing.
    std::optional<std::string> setting = QN::ui::ReadSetting("Compiler");
    if (setting && setting->empty()) setting.reset();
    const QN::ui::PopupIdeItem item = QN::ui::PopupIdeCaption(setting);
    OpeninVisualStudio1->setText(QString::fromStdString(item.caption));
    OpeninVisualStudio1->setIcon(ElectricalImage(item.image));
    OpeninVisualStudio1->setData(item.image);
}

void TMainForm::Print3Click(QObject* Sender) { tools_->PrintBtnClick(Sender); }

void TMainForm::QuickPrint1Click(QObject*) {
    if (TModuleForm* editor = pages_->ActiveModuleForm()) editor->QuickPrint();
}

void TMainForm::OpeninVisualStudio1Click(QObject* Sender) { tools_->ProjectOpenIDEClick(Sender); }

void TMainForm::Refresh2Click(QObject*) {
    if (TModuleForm* editor = pages_->ActiveModuleForm()) editor->RegenerateCode();
}

void TMainForm::Help2Click(QObject*) { pages_->Help2Click(); }

void TMainForm::About1Click(QObject*) {
    TAboutDialog box(nullptr, QApplication::applicationFilePath().toStdString(),
                     QN::Designer::GetProductName(), kProductPicture, false);
    QN::ui::Dialogs().ExecModal(box);
}

void TMainForm::Exit1Click(QObject*) { close(); }

// --- Place on the screen and closing ------------------------------------------------------

void TMainForm::RestorePosition() {
    place_ = new WindowPlace(*this, SettingPath("position"));
    place_->Restore();
}

// The window closes either way; the next start would open it elsewhere without a word.
void TMainForm::WritePosition() {
    if (!place_->Store())
        QN::ui::Dialogs().ShowMessage("", QN::util::RegistryWriteFailureText(place_->Setting()));
}

void TMainForm::FormClose(QObject*, TCloseAction& Action) {
    if (IsModified()) {
        if (!project_->ConfirmReplace()) {
            Action = caNone;
            return;
        }
        Action = caFree;
    }
    // The work is safe by now: a position that cannot be stored must not keep the window open.
    QN::ui::Guard([this] { WritePosition(); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (IsBusy()) {
        event->ignore();
        return;
    }
    TCloseAction action = caHide;
    // A failure while asking or saving leaves the question open, and the unsaved work with it.
    const bool asked = QN::ui::Guard([&] { FormClose(this, action); });
    if (!asked || action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    // A form left visible (the output dialog) must not keep the program running.
    QApplication::quit();
}

bool TMainForm::ForwardKey(std::uint16_t key) {
    TModuleForm* editor = pages_->ActiveModuleForm();
    return editor && editor->HandleKey(key);
}
