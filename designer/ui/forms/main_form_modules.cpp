// Module commands of the project manager: new, open, delete, move up and down.
#include "designer/ui/forms/main_form.h"

#include "designer/project/orn_project.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/forms/edit_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/tree_delete.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "util/paths.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <filesystem>
#include <type_traits>

using QN::Designer::GetProject;
using QN::Designer::Module;

// Editors keep plain pointers into the modules' element lists; a module that copied its lists
// when the project's vector grew would leave them dangling without notice.
static_assert(std::is_nothrow_move_constructible_v<Module>);

namespace fs = std::filesystem;

namespace {

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path pa = a.empty() ? fs::path(".") : fs::path(a);
    const fs::path pb = b.empty() ? fs::path(".") : fs::path(b);
    return fs::equivalent(pa, pb, ec) && !ec;
}

// Copies a module's generated file beside the project, never over an existing file. Nothing is
// copied when the module file already lies in the project's folder.
bool CopyBeside(const std::string& from, const std::string& projectDir,
                std::vector<std::string>& copied) {
    if (SameFolder(fs::path(from).parent_path().string(), projectDir)) return true;
    const std::string to = projectDir + FileName(from);
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) return false;
    copied.push_back(to);
    // The copy keeps the file's time, as the system's copy does: the module file records that
    // time, and a copy stamped now would look like an edit made outside the designer.
    fs::last_write_time(to, fs::last_write_time(from, ec), ec);
    return !ec;
}

}  // namespace

void TMainForm::NewModuleBtnClick(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) {
        editor->SelectArrowTool();
        editor->ClearSelection();
    }
    const std::string dir = GetProject().directory;
    const std::string name = QN::ui::NextModuleName([&dir](const std::string& candidate) {
        std::error_code ec;
        return GetProject().FindModule(candidate) != nullptr ||
               fs::exists(dir + candidate + ".h", ec) || fs::exists(dir + candidate + ".cpp", ec);
    });
    AddModulePage(name);
}

// The module is loaded first and its files copied after, so that a module the project already
// holds copies nothing, and a copy that fails takes the loaded module out again.
void TMainForm::OpenModuleBtnClick(QObject*) {
    if (TModuleForm* editor = ActiveModuleForm()) {
        editor->SelectArrowTool();
        editor->ClearSelection();
    }
    QN::ui::FileDialogOptions options;
    options.title = "Open modules";
    options.filter = "Module Files (*.ornmod)|*.ornmod|All Files (*)|*";
    options.multiple = true;
    const std::vector<std::string> files = QN::ui::Dialogs().OpenFiles(options);
    for (const std::string& file : files) {
        const std::string dir = GetProject().directory;
        std::vector<std::string> warnings;
        ClearEditorSelections();
        Module* loaded = GetProject().LoadModule(file, &warnings);
        if (!loaded) {
            QN::ui::Dialogs().ShowError("Failed to open: " + file);
            ShowWarnings(warnings);
            continue;
        }
        const std::string name = loaded->name;
        std::vector<std::string> copied;
        std::string failed;
        for (const char* extension : {"h", "cpp"}) {
            const std::string source = QN::util::ChangeExtension(file, extension);
            if (!CopyBeside(source, dir, copied)) {
                failed = FileName(source);
                break;
            }
        }
        if (!failed.empty()) {
            for (const std::string& copy : copied) {
                std::error_code ec;
                fs::remove(copy, ec);
            }
            GetProject().RemoveModule(name);
            QN::ui::Dialogs().ShowError("Failed to copy: " + failed);
            continue;
        }
        // Its user code is in the header and source beside the project; the next save writes
        // them from the module, so the module must hold it now.
        if (Module* module = GetProject().FindModule(name)) module->TakeUserCode(dir, warnings);
        ShowWarnings(warnings);
        if (Module* module = GetProject().FindModule(name)) {
            AddTreeModuleNode(*module, true);
        }
        OpenModulePage(GetProject().FindModule(name));
        ModulePages->ActivatePage(ModulePages->PageCount() - 1);
        SetModified(true);
    }
}

void TMainForm::DeleteBtnClick(QObject*) {
    QTreeWidgetItem* node = SelectedNode();
    if (!node || IsBusy()) return;
    const int image = NodeImageIndex(node);
    if (!QN::ui::IsDeletableImage(image)) return;
    const std::string text = NodeText(node);
    const QN::ui::Answer answer =
        QN::ui::Dialogs().Ask("Do you want to delete " + text + "?", QN::ui::Buttons::YesNo);
    if (answer == QN::ui::Answer::Yes) {
        QN::ui::TreeNodeToDelete target{image, text, NodeText(node->parent()), std::nullopt, 0};
        if (QTreeWidgetItem* parent = node->parent()) {
            target.position = parent->indexOfChild(node);
            if (parent->parent()) target.grandparentText = NodeText(parent->parent());
        }
        ClearEditorSelections();
        const QN::ui::TreeDeletion deleted = [&] {
            const ModulesChangeScope change("Delete " + text);
            return QN::ui::DeleteTreeNode(GetProject(), target);
        }();
        QTreeWidgetItem* select = node->parent();
        if (deleted == QN::ui::TreeDeletion::Module) {
            // The module the question named: the selected node's, whichever page is in front.
            if (const int page = FindModulePage(text); page > 0) ModulePages->FreePage(page);
            DeletePaletteButton(QN::ui::kCurrentProjectCategory, text);
            select = ProjectNode();
        }
        if (deleted != QN::ui::TreeDeletion::Nothing) {
            {
                const QSignalBlocker blocker(DesignTree);
                delete node;
                DesignTree->setCurrentItem(nullptr);
            }
            SelectNode(select);
            SetModified(true);
        }
    }
    if (TModuleForm* editor = ActiveModuleForm()) {
        editor->ClearSelection();
        editor->RegenerateCode();
    }
}

void TMainForm::UpBtnClick(QObject*) { MoveModuleNode(-1); }
void TMainForm::DownBtnClick(QObject*) { MoveModuleNode(+1); }

void TMainForm::MoveModuleNode(int direction) {
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !QN::ui::IsModuleImage(NodeImageIndex(node))) return;
    QTreeWidgetItem* parent = node->parent();
    if (!parent) return;
    const int i = parent->indexOfChild(node);
    if (direction < 0 && i == 0) return;
    ClearEditorSelections();
    if (!GetProject().SwapModules(static_cast<unsigned>(i + direction), static_cast<unsigned>(i),
                                  true))
        return;
    {
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setUpdatesEnabled(false);
        const bool expanded = node->isExpanded();
        parent->takeChild(i);
        parent->insertChild(i + direction, node);
        node->setExpanded(expanded);
        DesignTree->setCurrentItem(node);
        DesignTree->setUpdatesEnabled(true);
    }
    SetModified(true);
}
