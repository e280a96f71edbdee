/*
 * Runs the centre page control of the module window. Page 0 is Home with the help view. Each later
 * page is a module editor sheet whose Tag is its TModuleForm and whose Caption is the module's
 * name. Lookups walk the pages from index 1, so Home never counts as a module, and the module
 * itself is found in the project by that caption. Activating, freeing and renaming all go through
 * ModulePageControl by index.
 */
#include "designer/ui/forms/design_pages.h"

#include "designer/ui/editor/project_history.h"

#include "designer/model/bundled_tools.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/widgets/help_view.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"

#include <QVBoxLayout>

#include <filesystem>

using QN::Designer::GetProject;
using QN::Designer::Module;

DesignPages::DesignPages(QWidget* parent, ModuleWindow& window) : window_(window) {
    ModulePages = new ModulePageControl(parent);
    ModulePages->setObjectName("ModulePages");
    HomeTabSheet = new TTabSheet("Home");
    HomeTabSheet->setObjectName("HomeTabSheet");
    auto* homeLayout = new QVBoxLayout(HomeTabSheet);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new HelpView(HomeTabSheet);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    homeLayout->addWidget(CppWebBrowser1);
    // Home is added first, which makes it index 0, the index every module lookup skips.
    ModulePages->AddPage(HomeTabSheet);
}

// The active page is the one the user sees, so its editor is whole even before the window has
// shown it.
TModuleForm* DesignPages::ActiveModuleForm() const {
    const TTabSheet* page = ModulePages->ActivePage();
    if (!page || !page->Tag) return nullptr;
    page->Tag->BuildParts();
    return page->Tag;
}

Module* DesignPages::CurrentModule() const {
    const std::string name = ActiveModuleName();
    return name.empty() ? nullptr : GetProject().FindModule(name);
}

std::string DesignPages::ActiveModuleName() const {
    const int index = ModulePages->currentIndex();
    // Covers both Home (0) and -1 when no page is current.
    if (index <= 0) return "";
    return ModulePages->Page(index)->Caption;
}

int DesignPages::FindModulePage(const std::string& moduleName) const {
    for (int i = 1; i < ModulePages->PageCount(); ++i) {
        if (ModulePages->Page(i)->Caption == moduleName) return i;
    }
    return -1;
}

std::vector<TModuleForm*> DesignPages::ModuleForms() const {
    std::vector<TModuleForm*> forms;
    for (int i = 1; i < ModulePages->PageCount(); ++i) {
        if (TModuleForm* form = ModulePages->Page(i)->Tag) forms.push_back(form);
    }
    return forms;
}

void DesignPages::ClearEditorSelections() {
    for (TModuleForm* form : ModuleForms()) form->ClearSelection();
}

// The sheet owns the editor.
int DesignPages::AddModuleSheet(const std::string& moduleName) {
    auto* sheet = new TTabSheet(moduleName);
    sheet->setObjectName(QString::fromStdString(moduleName));
    sheet->Tag = new TModuleForm(sheet, window_);
    return ModulePages->AddPage(sheet);
}

void DesignPages::ActivatePage(int index) { ModulePages->ActivatePage(index); }

// With only Home open, this activates index 0.
void DesignPages::ActivateLastPage() { ModulePages->ActivatePage(ModulePages->PageCount() - 1); }

void DesignPages::ActivateModulePage(const std::string& moduleName) {
    const int index = FindModulePage(moduleName);
    // FindModulePage gives -1 for an unknown name, which is skipped here, leaving the current page
    // as it is.
    if (index > 0) ModulePages->ActivatePage(index);
}

void DesignPages::FreeModulePage(const std::string& moduleName) {
    if (const int page = FindModulePage(moduleName); page > 0) ModulePages->FreePage(page);
}

void DesignPages::FreeModulePages() {
    const ModulePageControl::Batch batch(*ModulePages);
    // Home first: freeing the active page would show, and so build, each page before it in turn.
    ModulePages->ActivatePage(0);
    // From the last page down, so freeing one never shifts the indexes still to be freed.
    for (int i = ModulePages->PageCount() - 1; i >= 1; --i) ModulePages->FreePage(i);
    // The project the pages showed is closed: its history goes with it.
    if (QN::Editor::EditHistory* history = QN::Editor::TheEditHistory()) history->Clear();
}

void DesignPages::RenameActivePage(const std::string& caption) {
    const int index = ModulePages->currentIndex();
    TTabSheet* page = ModulePages->Page(index);
    if (index <= 0 || page == nullptr) return;
    page->Caption = caption;
    // The tab text is kept apart from Caption, so both change; FindModulePage and ActiveModuleName
    // read Caption.
    ModulePages->setTabText(index, QString::fromStdString(caption));
}

void DesignPages::ReleaseBitmap(int leavingIndex) {
    // Home (0) has no editor and so no picture; -1 is skipped too.
    if (leavingIndex <= 0) return;
    if (TTabSheet* page = ModulePages->Page(leavingIndex); page && page->Tag)
        page->Tag->ReleaseBitmap();
}

void DesignPages::ShowHelpPage() {
    // An absent HelpFile setting is passed as "", together with the data folder and a test that a
    // path names an existing regular file.
    CppWebBrowser1->Navigate(QN::ui::ChooseHelpTarget(
        QN::ui::ReadSetting("HelpFile").value_or(""), QN::Designer::DesignerDataFolder(),
        [](const std::string& file) { return std::filesystem::is_regular_file(file); }));
}

void DesignPages::Help2Click() { ModulePages->ActivatePage(0); }
