// Project commands: new, open, save and save as.
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/logic/dialog_texts.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/module_page_control.h"
#include "platform/exception.h"
#include "util/paths.h"
#include "util/registry.h"

#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using QN::Designer::GetProject;
using QN::Designer::Project;

namespace {

const char* const kSaveQuestion = "Project file was modified. Do you want to save changes?";

}  // namespace

ProjectCommands::ProjectCommands(QWidget& window, MainFrame& frame, DesignPages& pages,
                                 ProjectTree& tree, Palette& palette, ModuleCommands& modules)
    : frame_(frame), pages_(pages), tree_(tree), palette_(palette), modules_(modules) {
    QStyle* style = window.style();
    StartNewProject1 =
        Command(&window, "StartNewProject1", "Start &New Project",
                style->standardIcon(QStyle::SP_FileIcon), QKeySequence("Ctrl+N"), "new project");
    OpenProject1 = Command(&window, "OpenProject1", "&Open Project",
                           style->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence("Ctrl+O"),
                           "open project ...");
    SaveProject1 = Command(&window, "SaveProject1", "&Save Project",
                           style->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence("Ctrl+S"),
                           "save project");
    SaveAs1 = Command(&window, "SaveAs1", "Save &As ...",
                      style->standardIcon(QStyle::SP_DriveFDIcon), {}, "save as ...");
    SaveAs1->setIconVisibleInMenu(false);
    OnTriggered(StartNewProject1, [this] { NewProjectBtnClick(StartNewProject1); });
    OnTriggered(OpenProject1, [this] { OpenProjectBtnClick(OpenProject1); });
    OnTriggered(SaveProject1, [this] { SaveProjectBtnClick(SaveProject1); });
    OnTriggered(SaveAs1, [this] { ProjectSaveAsBtnClick(SaveAs1); });
}

void ProjectCommands::AddButtons(QToolBar& bar) {
    NewProjectBtn = CommandButton(&bar, "NewProjectBtn", StartNewProject1);
    OpenProjectBtn = CommandButton(&bar, "OpenProjectBtn", OpenProject1);
    SaveProjectBtn = CommandButton(&bar, "SaveProjectBtn", SaveProject1);
    ProjectSaveAsBtn = CommandButton(&bar, "ProjectSaveAsBtn", SaveAs1);
    for (QToolButton* b : {NewProjectBtn, OpenProjectBtn, SaveProjectBtn, ProjectSaveAsBtn})
        bar.addWidget(b);
}

// A project never opened from nor saved to a file has no folder of its own: saving it in place
// would write wherever the default folder points, over an earlier project of its name, so it
// goes through Save As, and cancelling that stops whatever wanted the save. Its name says
// nothing: a project saved as "project1" is saved in place like any other.
bool ProjectCommands::NeverSaved() { return !GetProject().storedIn.has_value(); }

bool ProjectCommands::SaveInPlaceOrAs() {
    if (NeverSaved()) return SaveAs();
    return SaveProject();
}

bool ProjectCommands::ConfirmReplace() {
    if (!frame_.IsModified()) return true;
    switch (QN::ui::Dialogs().Ask(kSaveQuestion, QN::ui::Buttons::YesNoCancel)) {
        case QN::ui::Answer::Cancel: return false;
        case QN::ui::Answer::Yes: return SaveInPlaceOrAs();
        default: return true;
    }
}

void ProjectCommands::NewProjectBtnClick(QObject*) {
    if (frame_.IsBusy()) return;
    if (!ConfirmReplace()) return;
    frame_.PauseRefresh();
    std::vector<std::string> warnings;
    try {
        pages_.FreeModulePages();
        Project fresh;
        std::string folder = QN::ui::ReadSetting("DefaultDir").value_or("");
        if (!folder.empty()) folder = QN::util::WithFinalSeparator(folder);
        fresh.directory = folder;
        GetProject() = fresh;
        tree_.RebuildTree();
        palette_.Clear();
        palette_.AddPaletteCategory(QN::ui::kCurrentProjectCategory);
        ImportPackagesFromFolder(warnings);
        frame_.SetModified(false);
    } catch (const QN::Exception& e) {
        QN::ui::Dialogs().ShowError("New Project - Failed: " + e.Message());
    } catch (const std::string& text) {
        QN::ui::Dialogs().ShowError("New Project - Failed: " + text);
    } catch (...) {
        QN::ui::Dialogs().ShowError("New Project - Failed: [1560]");
    }
    ShowWarnings(warnings);
    palette_.Hide();
    frame_.ResumeRefresh();
}

// One package that cannot be loaded costs only its own modules: its failure becomes a warning
// and the other packages are still imported.
void ProjectCommands::ImportPackagesFromFolder(std::vector<std::string>& warnings) {
    const std::string folder = QN::ui::ReadSetting("PackageDir").value_or("");
    if (folder.empty()) return;
    for (const std::string& path : QN::util::ListFiles(folder, "*.orn", true)) {
        if (!QN::ui::IsPackageProjectFile(path)) continue;
        try {
            GetProject().AddPackage(path, &warnings);
        } catch (const std::string& text) {
            warnings.push_back(text);
        }
        palette_.CollapseCategory(palette_.AddPaletteCategory(QN::util::BaseName(path)));
    }
    pages_.ClearEditorSelections();
    palette_.AddPackageButtons();
}

void ProjectCommands::OpenProjectBtnClick(QObject*) {
    if (frame_.IsBusy()) return;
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
// A file named relative to the folder the designer was started in (its command line) is that
// file wherever the project's builds and test runs later work, and in the recent list.
bool ProjectCommands::OpenProject(const std::string& named) {
    if (frame_.IsBusy()) return false;
    const std::string file = QN::util::AbsoluteHostPath(named);
    frame_.PauseRefresh();
    std::vector<std::string> warnings;
    bool opened = false;
    try {
        pages_.ClearEditorSelections();
        warnings = GetProject().Open(file);
        opened = true;
        const ModulePageControl::Batch batch(*pages_.ModulePages);
        pages_.FreeModulePages();
        palette_.Clear();
        std::vector<QN::Designer::Module*> modules;
        for (QN::Designer::Module& module : GetProject().GetModules()) modules.push_back(&module);
        modules_.OpenModulePages(modules);
        frame_.SetModified(false);
    } catch (const QN::Exception& e) {
        QN::ui::Dialogs().ShowError("File Open - Failed: " + e.Message());
    } catch (...) {
        QN::ui::Dialogs().ShowError("File Open - Failed: 1430");
    }
    if (opened) tree_.RebuildTree();
    palette_.Hide();
    frame_.ResumeRefresh();
    ShowWarnings(warnings);
    return opened;
}

// A save under way (its question open) or a long command is not joined by another save.
void ProjectCommands::SaveProjectBtnClick(QObject*) {
    if (frame_.IsBusy() || !frame_.IsModified()) return;
    SaveInPlaceOrAs();
}

void ProjectCommands::ProjectSaveAsBtnClick(QObject*) {
    if (frame_.IsBusy()) return;
    SaveAs();
}

bool ProjectCommands::SaveAs() {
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
    reloaded_ = false;
    const std::optional<std::string> failure = TrySaveProject();
    if (failure && !reloaded_) {
        // Nothing was written there: the project stays where it was, as modified as it was, since
        // its file there is as it was. Put back before the box, which lets the window's timer
        // draw the caption.
        project.name = oldName;
        project.directory = oldDirectory;
    }
    // The node shows the name the project now has, by the same rule that named it.
    tree_.ShowProjectName();
    if (failure && !failure->empty()) QN::ui::Dialogs().ShowError(*failure);
    tree_.DesignTreeChange(tree_.DesignTree, tree_.SelectedNode());
    return !failure;
}

bool ProjectCommands::SaveProject() {
    const std::optional<std::string> failure = TrySaveProject();
    if (failure && !failure->empty()) QN::ui::Dialogs().ShowError(*failure);
    return !failure;
}

// The save holds the project while it runs and while its questions are open: a return to the
// program meanwhile is looked at once it ends, and no other save, close or open starts. A Reload
// answer opens the project after that.
std::optional<std::string> ProjectCommands::TrySaveProject() {
    bool reload = false;
    std::optional<std::string> failure;
    {
        const BusyScope busy(frame_);
        failure = TrySave(reload);
    }
    if (reload) {
        reloaded_ = true;
        OpenProject(GetProject().GetFileName());
    }
    return failure;
}

std::optional<std::string> ProjectCommands::TrySave(bool& reload) {
    // A save may take user code edited outside into the module: the code pages then show it.
    TModuleForm* editor = pages_.ActiveModuleForm();
    const QN::Designer::Module* shown = editor ? editor->CurrentModule() : nullptr;
    const std::string header = shown ? shown->headerUserCode : std::string();
    const std::string source = shown ? shown->sourceUserCode : std::string();
    try {
        // Another project's files (Save As into its folder) are replaced only when the user says
        // so, asked once for all of them.
        const std::vector<std::string> others = GetProject().OthersFilesInTheWay();
        if (!others.empty() &&
            QN::ui::Dialogs().Ask(QN::ui::ReplaceOthersFilesQuestion(others),
                                  QN::ui::Buttons::YesNoAboutFiles) != QN::ui::Answer::Yes)
            return std::string();
        const std::vector<std::string> warnings = GetProject().Save(true);
        // The project is saved whatever the list says; the list's failure is told, not hidden.
        const std::string& product = QN::Designer::GetProductName();
        if (!QN::util::AddRecentFile(GetProject().GetFileName(), product))
            frame_.SetPanelText(
                4, QN::util::RegistryWriteFailureText(QN::util::RecentFilesPath(product)));
        frame_.SetModified(false);
        if (shown && (shown->headerUserCode != header || shown->sourceUserCode != source)) {
            editor->ShowHeaderCode();
            editor->ShowSourceCode();
        }
        ShowWarnings(warnings);
        return std::nullopt;
    } catch (const QN::Designer::SaveStopped& e) {
        // The user's own answer: no failure box. Reload takes the project as its files are.
        reload = e.choice == QN::Designer::SaveStopped::Choice::Reload;
        return std::string();
    } catch (const QN::Exception& e) {
        return "File Save - Failed: " + e.Message();
    } catch (...) {
        return "File Save - Failed: 1468";
    }
}
