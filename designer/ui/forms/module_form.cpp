// The light part of a module page's editor: what every page has from the start (the editor's
// core and its state) and the operations that need no heavy part.
#include "designer/ui/forms/module_form.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/project/orn_project.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/editor/code_typing.h"
#include "designer/ui/editor/module_editor_core.h"
#include "designer/ui/editor/selection_edit.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/module_window.h"
#include "designer/ui/logic/diagram_size.h"
#include "designer/ui/widgets/module_view.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "platform/text_file.h"

using QN::Designer::Module;
using QN::Designer::UserCodeRegion;

namespace {

Qt::CursorShape ShapeOf(QN::Editor::ViewCursor c) {
    switch (c) {
        case QN::Editor::ViewCursor::Cross: return Qt::CrossCursor;
        case QN::Editor::ViewCursor::Drag: return Qt::DragMoveCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

// What the editor core is told by and tells the window: the main window's tree, palette,
// status bar and modified mark, and this form's view and code pages (when they are built).
class TModuleForm::Host : public QN::Editor::EditorHost {
public:
    Host(TModuleForm& form, ModuleWindow& window) : form_(form), window_(window) {}

    Module* CurrentModule() override { return form_.CurrentModule(); }
    QN::Editor::EditHistory* History() override { return QN::Editor::TheEditHistory(); }
    void RefreshFolder(const std::string& folder) override { window_.RefreshFolder(folder); }
    void ShowSelection() override { window_.ShowSelection(); }
    void DesignTreeChange() override { window_.ShowSelectedNode(); }
    // The editor's changes are all committed to the history.
    void SetModified() override { window_.ShowModifiedMark(); }
    std::string SelectedPaletteModule() override { return window_.SelectedPaletteModule(); }
    void ClearPaletteSelection() override { window_.ClearPaletteSelection(); }
    bool PaletteShown() override { return window_.PaletteShown(); }
    void ShowPalette() override { window_.ShowPalette(); }
    void HidePalette() override { window_.HidePalette(); }
    void SetStatus(int panel, const std::string& text) override {
        window_.SetPanelText(panel, text);
    }
    bool Confirm(const std::string& question) override {
        return QN::ui::Dialogs().Ask(question, QN::ui::Buttons::YesNo) == QN::ui::Answer::Yes;
    }
    void RegenerateCode() override { form_.RegenerateCode(); }
    void SetViewCursor(QN::Editor::ViewCursor cursor) override {
        if (form_.ModuleView) form_.ModuleView->setCursor(ShapeOf(cursor));
    }
    void InvalidateView() override {
        if (form_.ModuleView) form_.ModuleView->update();
    }
    void PressArrowButton() override {
        if (form_.ArrowBtn) form_.ArrowBtn->setChecked(true);
    }

private:
    TModuleForm& form_;
    ModuleWindow& window_;
};

TModuleForm::TModuleForm(TTabSheet* owner, ModuleWindow& window)
    : QWidget(owner),
      host_(std::make_unique<Host>(*this, window)),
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
      sheet_(owner),
      window_(window) {
    setObjectName("ModuleForm");
    QFont tahoma = font();
    tahoma.setPixelSize(11);
    setFont(tahoma);
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);

    if (Module* m = CurrentModule()) {
        QN::Editor::RefreshNets(*m);
    }
}

// The pages and their views go first, while the core they call and the locks their change
// notifications read still exist.
TModuleForm::~TModuleForm() {
    if (!PartsBuilt()) return;
    HeaderEdit->blockSignals(true);
    SourceEdit->blockSignals(true);
    ModulePages->blockSignals(true);
    delete ModulePages;
}

// A page becomes visible in a shown window (a user's switch, a page activated from the tree or
// a command, or the window shown on it). A page shown before takes its code texts from the module
// again, as a user's switch does: meanwhile another page may have changed its user code (the
// rename of a module it names), and editing the stale text would store the old code back.
void TModuleForm::showEvent(QShowEvent* event) {
    if (!PartsBuilt()) {
        BuildParts();
    } else if (!event->spontaneous()) {
        ShowHeaderCode();
        ShowSourceCode();
    }
    QWidget::showEvent(event);
}

// --- Module lookup and page size -------------------------------------------------------------

Module* TModuleForm::CurrentModule() const {
    return QN::Designer::GetProject().FindModule(sheet_->Caption);
}

void TModuleForm::ResizeViewFrom(const Module& m) {
    if (!ModuleView) return;
    const QN::ui::DiagramSize size = QN::ui::DiagramSizeOf(m.pageWidth, m.pageHeight);
    ModuleView->SetDiagramSize(QSize(size.width, size.height));
}

void TModuleForm::ResizeView() {
    Module* m = CurrentModule();
    if (m == nullptr) return;
    ResizeViewFrom(*m);
    // The page size changed by an edit or its undo, which the history holds.
    window_.ShowModifiedMark();
}

// --- User code -------------------------------------------------------------------------------

namespace {

// The damage bar exists once the code pages are built.
UserCodeRegion ShowDamage(QLabel* damageBar, UserCodeRegion region) {
    if (damageBar) damageBar->setVisible(region == UserCodeRegion::Incomplete);
    return region;
}

QString GeneratedText(const Module* m, std::string (Module::*text)() const) {
    return m ? QString::fromStdString((m->*text)()) : QString();
}

}  // namespace

UserCodeRegion TModuleForm::StoreHeaderUserCode(const std::vector<std::string>& lines) {
    return ShowDamage(HeaderDamage, QN::Editor::StoreCodePageLines(
                                        CurrentModule(), QN::Editor::CodePage::Header, lines));
}

UserCodeRegion TModuleForm::StoreSourceUserCode(const std::vector<std::string>& lines) {
    return ShowDamage(SourceDamage, QN::Editor::StoreCodePageLines(
                                        CurrentModule(), QN::Editor::CodePage::Source, lines));
}

UserCodeRegion TModuleForm::TypeHeaderUserCode(const std::vector<std::string>& lines) {
    return ShowDamage(HeaderDamage,
                      QN::Editor::TypeInCodePage(*host_, QN::Editor::CodePage::Header, lines));
}

UserCodeRegion TModuleForm::TypeSourceUserCode(const std::vector<std::string>& lines) {
    return ShowDamage(SourceDamage,
                      QN::Editor::TypeInCodePage(*host_, QN::Editor::CodePage::Source, lines));
}

QString TModuleForm::HeaderText() const {
    return HeaderEdit ? HeaderEdit->toPlainText()
                      : GeneratedText(CurrentModule(), &Module::HeaderText);
}

QString TModuleForm::SourceText() const {
    return SourceEdit ? SourceEdit->toPlainText()
                      : GeneratedText(CurrentModule(), &Module::SourceText);
}

// --- Keys, tools and toolbar -----------------------------------------------------------------

bool TModuleForm::HandleKey(std::uint16_t key) { return core_->HandleKey(key); }

void TModuleForm::UpdateToolbar() {
    if (!PartsBuilt()) return;
    const bool any = core_->HasSelection();
    DeleteBtn->setEnabled(any);
    CopyBtn->setEnabled(any);
    if (NewInstanceBtn->isChecked()) window_.ShowPalette();
    else window_.HidePalette();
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
    if (ModuleView) ModuleView->update();
    MouseState = QN::Editor::MouseState::Arrow;
}

// --- Diagram picture -------------------------------------------------------------------------

void TModuleForm::ReleaseBitmap() {
    if (ModuleView) ModuleView->ReleaseBitmap();
}

void TModuleForm::RedrawBitmap() {
    if (ModuleView) ModuleView->RedrawBitmap();
}
