// Project commands: new, open, save and save as.
#include "designer/ui/forms/main_form.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/widgets/category_buttons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "platform/exception.h"
#include "util/paths.h"
#include "util/registry.h"

#include <QTimer>
#include <QTreeWidget>

using QN::Designer::GetProject;
using QN::Designer::Project;

namespace {

const char* const kSaveQuestion = "Project file was modified. Do you want to save changes?";

}  // namespace

// A project never saved is still "project1" without a folder of its own: saving it in place
// would write wherever the default folder points, over an earlier project1, so it goes through
// Save As, and cancelling that stops whatever wanted the save.
bool TMainForm::SaveBeforeReplacing() {
    if (GetProject().name == "project1") return SaveAs();
    try {
        GetProject().Save();
        return true;
    } catch (...) {
        QN::ui::ShowException(std::current_exception());
        return false;
    }
}

bool TMainForm::ConfirmReplace() {
    if (!IsModified()) return true;
    switch (QN::ui::Dialogs().Ask(kSaveQuestion, QN::ui::Buttons::YesNoCancel)) {
        case QN::ui::Answer::Cancel: return false;
        case QN::ui::Answer::Yes: return SaveBeforeReplacing();
        default: return true;
    }
}

void TMainForm::NewProjectBtnClick(QObject*) {
    if (IsBusy()) return;
    if (!ConfirmReplace()) return;
    MainTimer->stop();
    std::vector<std::string> warnings;
    try {
        FreeModulePages();
        Project fresh;
        std::string folder = QN::ui::ReadSetting("DefaultDir").value_or("");
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        fresh.directory = folder;
        GetProject() = fresh;
        RebuildTree();
        CategoryButtons1->clear();
        AddPaletteCategory(QN::ui::kCurrentProjectCategory);
        ImportPackagesFromFolder(warnings);
        SetModified(false);
    } catch (const QN::Exception& e) {
        QN::ui::Dialogs().ShowError("New Project - Failed: " + e.Message());
    } catch (const std::string& text) {
        QN::ui::Dialogs().ShowError("New Project - Failed: " + text);
    } catch (...) {
        QN::ui::Dialogs().ShowError("New Project - Failed: [1560]");
    }
    ShowWarnings(warnings);
    HidePalette();
    MainTimer->start();
}

// One package that cannot be loaded costs only its own modules: its failure becomes a warning
// and the other packages are still imported.
void TMainForm::ImportPackagesFromFolder(std::vector<std::string>& warnings) {
    const std::string folder = QN::ui::ReadSetting("PackageDir").value_or("");
    if (folder.empty()) return;
    for (const std::string& path : QN::util::ListFiles(folder, "*.orn", true)) {
        if (!QN::ui::IsPackageProjectFile(path)) continue;
        try {
            GetProject().AddPackage(path, &warnings);
        } catch (const std::string& text) {
            warnings.push_back(text);
        }
        CollapseCategory(AddPaletteCategory(QN::util::BaseName(path)));
    }
    ClearEditorSelections();
    for (const QN::Designer::Module& m : GetProject().GetModules()) {
        if (m.test) continue;
        if (const auto package = QN::ui::SplitPackageModule(m.name))
            AddPaletteButton(package->first, package->second);
    }
}

void TMainForm::OpenProjectBtnClick(QObject*) {
    if (IsBusy()) return;
    if (!ConfirmReplace()) return;
    QN::ui::FileDialogOptions options;
    options.title = "Open project";
    options.filter = "Project Files (*.orn)|*.orn|All Files (*)|*";
    const std::vector<std::string> files = QN::ui::Dialogs().OpenFiles(options);
    if (files.empty()) return;
    OpenProject(files.front());
}

// The store reads and checks the whole file before it replaces the open project, so a failed
// open leaves project, pages, palette and tree as they were; only a successful one rebuilds them.
void TMainForm::OpenProject(const std::string& file) {
    if (IsBusy()) return;
    MainTimer->stop();
    std::vector<std::string> warnings;
    bool opened = false;
    try {
        ClearEditorSelections();
        warnings = GetProject().Open(file);
        opened = true;
        const ModulePageControl::Batch batch(*ModulePages);
        FreeModulePages();
        CategoryButtons1->clear();
        std::vector<QN::Designer::Module>& modules = GetProject().GetModules();
        for (std::size_t i = 0; i < modules.size(); ++i) OpenModulePage(&modules[i]);
        SetModified(false);
    } catch (const QN::Exception& e) {
        QN::ui::Dialogs().ShowError("File Open - Failed: " + e.Message());
    } catch (...) {
        QN::ui::Dialogs().ShowError("File Open - Failed: 1430");
    }
    if (opened) RebuildTree();
    HidePalette();
    MainTimer->start();
    ShowWarnings(warnings);
}

void TMainForm::SaveProjectBtnClick(QObject* Sender) {
    if (!IsModified()) return;
    if (GetProject().name == "project1") {
        ProjectSaveAsBtnClick(Sender);
    } else {
        SaveProject();
    }
}

void TMainForm::ProjectSaveAsBtnClick(QObject*) { SaveAs(); }

bool TMainForm::SaveAs() {
    QN::ui::FileDialogOptions options;
    options.filter = "ORN Designer File (*.orn)|*.orn|All Files (*)|*";
    options.defaultSuffix = "orn";
    options.initialDirectory = GetProject().directory;
    const std::string file = QN::ui::Dialogs().SaveFile(options);
    if (file.empty()) return false;
    Project& project = GetProject();
    const std::string oldName = project.name;
    const std::string oldDirectory = project.directory;
    project.SetPath(file);
    const std::string failure = TrySaveProject();
    if (!failure.empty()) {
        // Nothing was written there: the project stays where it was, and unsaved, so that the
        // next save asks again instead of finding nothing to do. Put back before the box, which
        // lets the window's timer draw the caption.
        project.name = oldName;
        project.directory = oldDirectory;
        SetModified(true);
    }
    // The node shows the name the project now has, by the same rule that named it.
    if (QTreeWidgetItem* node = ProjectNode())
        node->setText(0, QString::fromStdString(project.name));
    if (!failure.empty()) QN::ui::Dialogs().ShowError(failure);
    DesignTreeChange(DesignTree, SelectedNode());
    return failure.empty();
}

bool TMainForm::SaveProject() {
    const std::string failure = TrySaveProject();
    if (!failure.empty()) QN::ui::Dialogs().ShowError(failure);
    return failure.empty();
}

std::string TMainForm::TrySaveProject() {
    try {
        GetProject().Save();
        QN::util::AddRecentFile(GetProject().GetFileName(), QN::Designer::GetProductName());
        SetModified(false);
        return std::string();
    } catch (const QN::Exception& e) {
        return "File Save - Failed: " + e.Message();
    } catch (...) {
        return "File Save - Failed: 1468";
    }
}
