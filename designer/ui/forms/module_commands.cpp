// Module commands of the project manager: new, open, delete, move up and down, and packages.
#include "designer/ui/forms/module_commands.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/instance_references.h"
#include "designer/project/name_rules.h"
#include "designer/project/orn_project.h"
#include "designer/ui/forms/command_widgets.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/forms/main_frame.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/packages.h"
#include "designer/ui/forms/palette.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/module_open.h"
#include "designer/ui/logic/package_import.h"
#include "designer/ui/logic/project_modules.h"
#include "designer/ui/logic/settings.h"
#include "designer/ui/logic/tree_delete.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/title_bar.h"
#include "util/paths.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <type_traits>

using QN::Designer::GetProject;
using QN::Designer::Module;

// Editors keep plain pointers into the modules' element lists; a module that copied its lists
// when the project's vector grew would leave them dangling without notice.
static_assert(std::is_nothrow_move_constructible_v<Module>);

namespace fs = std::filesystem;

// Builds the six module commands as actions on the window, puts buttons for five of them in the
// project tree's title bar, and wires every action to its click handler. It also sets up the
// context menu that only unread modules get.
ModuleCommands::ModuleCommands(QWidget& window, MainFrame& frame, DesignPages& pages,
                               ProjectTree& tree, Palette& palette, PropertyPanel& properties)
    : frame_(frame), pages_(pages), tree_(tree), palette_(palette), properties_(properties) {
    // The window's style supplies the standard arrow icons for Move Up and Move Down.
    QStyle* style = window.style();
    AddNewModule1 = Command(&window, "AddNewModule1", "Add New Module",
                            ToolIcon(ToolImage::NewModule), {}, "new module");
    OpenModule1 = Command(&window, "OpenModule1", "Open Module", {}, {}, "open module");
    Packages1 = Command(&window, "Packages1", "Manage Packages");
    DeleteCommand = Command(&window, "DeleteCommand", "Delete", {}, {}, "delete");
    UpCommand = Command(&window, "UpCommand", "Move Up", style->standardIcon(QStyle::SP_ArrowUp),
                        {}, "move up");
    DownCommand = Command(&window, "DownCommand", "Move Down",
                          style->standardIcon(QStyle::SP_ArrowDown), {}, "move down");
    // The buttons go into Panel7 in the order New, Open, Delete, Up, Down. Manage Packages gets no
    // button here.
    TitleBar* bar = tree.Panel7;
    NewModuleBtn = CommandButton(bar, "NewModuleBtn", AddNewModule1, "New");
    OpenModuleBtn = CommandButton(bar, "OpenModuleBtn", OpenModule1, "Open");
    DeleteBtn = CommandButton(bar, "DeleteBtn", DeleteCommand, "Delete");
    UpBtn = CommandButton(bar, "UpBtn", UpCommand);
    DownBtn = CommandButton(bar, "DownBtn", DownCommand);
    for (QToolButton* b : {NewModuleBtn, OpenModuleBtn, DeleteBtn, UpBtn, DownBtn})
        bar->AddWidget(b);

    // Each handler receives its own action as sender. Only DeleteBtnClick uses it, passing it on
    // to RemoveFromProject1Click.
    OnTriggered(AddNewModule1, [this] { NewModuleBtnClick(AddNewModule1); });
    OnTriggered(OpenModule1, [this] { OpenModuleBtnClick(OpenModule1); });
    OnTriggered(Packages1, [this] { Packages1Click(Packages1); });
    OnTriggered(DeleteCommand, [this] { DeleteBtnClick(DeleteCommand); });
    OnTriggered(UpCommand, [this] { UpBtnClick(UpCommand); });
    OnTriggered(DownCommand, [this] { DownBtnClick(DownCommand); });

    // Remove from Project is reached only through this menu and through Delete on an unread
    // module's node.
    RemoveFromProject1 = Command(&window, "RemoveFromProject1", "Remove from Project");
    OnTriggered(RemoveFromProject1, [this] { RemoveFromProject1Click(RemoveFromProject1); });
    UnreadModuleMenu = new QMenu(&window);
    UnreadModuleMenu->setObjectName("UnreadModuleMenu");
    UnreadModuleMenu->addAction(RemoveFromProject1);
    // The tree's own handler has selected the node under the mouse by now.
    QObject::connect(tree.DesignTree, &QTreeWidget::customContextMenuRequested, tree.DesignTree,
                     QN::ui::Guarded([this](const QPoint& at) {
                         // A click on empty space gives no item, and a read module gives no name,
                         // so in both cases no menu appears.
                         QTreeWidgetItem* node = tree_.DesignTree->itemAt(at);
                         if (node && tree_.UnreadModuleOf(node))
                             UnreadModuleMenu->popup(tree_.DesignTree->viewport()->mapToGlobal(at));
                     }));
}

// New and Open are never hidden here. Delete is shown apart from the Up and Down pair, which
// always share one visibility.
void ModuleCommands::ShowTreeButtons(bool deleteVisible, bool moveVisible) {
    DeleteBtn->setVisible(deleteVisible);
    UpBtn->setVisible(moveVisible);
    DownBtn->setVisible(moveVisible);
}

// Before a new or opened module changes the pages, the front editor goes back to the arrow tool
// with nothing selected.
void ModuleCommands::ResetActiveEditor() {
    if (TModuleForm* editor = pages_.ActiveModuleForm()) {
        editor->SelectArrowTool();
        editor->ClearSelection();
    }
}

// The selections are cleared before the project grows, so none still points at the old storage.
// The page is added and brought to the front before the tree and palette learn of the module. If
// FindModule fails, the tree gets no node, but the palette button is still added.
void ModuleCommands::AddModulePage(const std::string& moduleName) {
    // Appending may move every module.
    pages_.ClearEditorSelections();
    QN::ui::AddNewModule(GetProject(), moduleName);
    pages_.ActivatePage(pages_.AddModuleSheet(moduleName));
    if (const Module* module = GetProject().FindModule(moduleName))
        tree_.AddModuleNode(*module, false);
    palette_.AddPaletteButton(QN::ui::kCurrentProjectCategory, moduleName);
    frame_.ShowModifiedMark();
}

// A null module is ignored.
void ModuleCommands::OpenModulePage(Module* module) {
    if (module) OpenModulePages({module});
}

// A module whose name splits into a package and a module gets no design page, only a palette
// button in its package's category. A test module keeps its page but gets no button. All buttons
// go in one call, and each package's category is then collapsed.
void ModuleCommands::OpenModulePages(const std::vector<Module*>& modules) {
    std::vector<Palette::Entry> buttons;
    std::vector<std::string> packages;
    for (const Module* module : modules) {
        const auto package = QN::ui::SplitPackageModule(module->name);
        if (!package) pages_.AddModuleSheet(module->name);
        if (module->test) continue;
        if (package) {
            buttons.push_back({package->first, package->second});
            packages.push_back(package->first);
        } else {
            buttons.push_back({QN::ui::kCurrentProjectCategory, module->name});
        }
    }
    palette_.AddPaletteButtons(buttons);
    for (const std::string& package : packages)
        palette_.CollapseCategory(palette_.FindPaletteCategory(package));
}

// The candidate is refused if the project already has a module of that name, if the naming rules
// refuse it, or if a .h or .cpp of that name exists. The project directory is joined by plain
// concatenation, so it must end with a separator. With the error code, a failing check counts as
// absent instead of throwing.
void ModuleCommands::NewModuleBtnClick(QObject*) {
    ResetActiveEditor();
    const std::string dir = GetProject().directory;
    const std::string name = QN::ui::NextModuleName([&dir](const std::string& candidate) {
        std::error_code ec;
        // So is every name the project refuses: its own, whose header would be the module's,
        // and that of a module it could not read.
        return GetProject().FindModule(candidate) != nullptr ||
               !QN::Designer::ModuleNameRefusal(candidate, GetProject()).empty() ||
               fs::exists(dir + candidate + ".h", ec) || fs::exists(dir + candidate + ".cpp", ec);
    });
    AddModulePage(name);
}

// Each chosen file is loaded on its own. An error is shown, but its warnings are still shown, and
// the module is still added if the project now holds it.
void ModuleCommands::OpenModuleBtnClick(QObject*) {
    ResetActiveEditor();
    QN::ui::FileDialogOptions options;
    options.title = "Open modules";
    options.filter = "Module Files (*.ornmod)|*.ornmod|All Files (*)|*";
    options.multiple = true;
    for (const std::string& file : QN::ui::Dialogs().OpenFiles(options)) {
        // Loading may move every module.
        pages_.ClearEditorSelections();
        const QN::ui::ModuleOpening opened = QN::ui::OpenModuleIntoProject(GetProject(), file);
        if (!opened.error.empty()) QN::ui::Dialogs().ShowError(opened.error);
        ShowWarnings(opened.warnings);
        Module* module = GetProject().FindModule(opened.moduleName);
        // A load that names no module, or names one the project does not hold, leaves tree, pages
        // and mark as they were.
        if (opened.moduleName.empty() || module == nullptr) continue;
        tree_.AddModuleNode(*module, true);
        OpenModulePage(module);
        pages_.ActivateLastPage();
        frame_.ShowModifiedMark();
    }
}

// Nothing happens with no selection or while a long command runs. An unread module's node is
// handed to the remove path, and any node whose image is not deletable is ignored.
void ModuleCommands::DeleteBtnClick(QObject* Sender) {
    QTreeWidgetItem* node = tree_.SelectedNode();
    if (!node || frame_.IsBusy()) return;
    const QN::ui::NodeImage image = ProjectTree::NodeImageIndex(node);
    if (image == QN::ui::NodeImage::UnreadModule) {
        RemoveFromProject1Click(Sender);
        return;
    }
    if (!QN::ui::IsDeletableImage(image)) return;
    // Only a module's deletion looks for holders; for folders and elements the list stays empty.
    const std::string text = ProjectTree::NodeText(node);
    // A module others hold instances of leaves them without it: the question names them.
    const std::vector<std::string> holders = QN::ui::IsModuleImage(image)
                                                 ? QN::Designer::ModulesHolding(GetProject(), text)
                                                 : std::vector<std::string>{};
    const QN::ui::Answer answer =
        QN::ui::Dialogs().Ask(QN::ui::DeleteQuestion(text, holders), QN::ui::Buttons::YesNo);
    if (answer == QN::ui::Answer::Yes) {
        // The position stays 0 and the grandparent empty for a node that has no parent.
        QN::ui::TreeNodeToDelete target{image, text, ProjectTree::NodeText(node->parent()),
                                        std::nullopt, 0};
        if (QTreeWidgetItem* parent = node->parent()) {
            target.position = parent->indexOfChild(node);
            if (parent->parent()) target.grandparentText = ProjectTree::NodeText(parent->parent());
        }
        pages_.ClearEditorSelections();
        // A folder's or an element's module (its parent or grandparent) is the one that
        // changes; a module deleted takes its history along whatever the scope images.
        std::vector<std::string> reached{target.parentText};
        if (target.grandparentText) reached.push_back(*target.grandparentText);
        if (QN::ui::IsModuleImage(image)) reached.push_back(text);
        // The change scope lives only while DeleteTreeNode runs, so the history step is closed
        // before tree, pages and palette change. For an element inside a folder, the reach is the
        // folder's and the module's text; for a module, it is its parent's text and the module's
        // own name.
        const QN::ui::TreeDeletion deleted = [&] {
            const QN::Editor::ModulesChangeScope change(
                "Delete " + text, QN::Editor::ModulesReach::Of(std::move(reached)));
            return QN::ui::DeleteTreeNode(GetProject(), target);
        }();
        // After an element or folder deletion the parent is selected; after a module deletion the
        // project node is selected.
        QTreeWidgetItem* select = node->parent();
        if (deleted == QN::ui::TreeDeletion::Module) {
            // The module the question named: the selected node's, whichever page is in front.
            pages_.FreeModulePage(text);
            palette_.DeletePaletteButton(QN::ui::kCurrentProjectCategory, text);
            select = tree_.ProjectNode();
        }
        // When nothing was deleted, the tree keeps the node and the mark stays as it was.
        if (deleted != QN::ui::TreeDeletion::Nothing) {
            tree_.DeleteNode(node, select);
            // The history holds an element's deletion; a module's it counts as a change that no
            // step reverses.
            frame_.ShowModifiedMark();
        }
        // The modules left holding instances of a deleted module show it in their code.
        for (TModuleForm* editor : pages_.ModuleForms())
            if (const Module* m = editor->CurrentModule();
                m != nullptr && std::find(holders.begin(), holders.end(), m->name) != holders.end())
                editor->RegenerateCode();
    }
    // This runs after any answer, No included, so the front editor always ends with no selection
    // and fresh code.
    if (TModuleForm* editor = pages_.ActiveModuleForm()) {
        editor->ClearSelection();
        editor->RegenerateCode();
    }
}

// A module whose file is gone for good would otherwise stay listed for ever: its entry goes, and
// nothing on the disk is touched.
void ModuleCommands::RemoveFromProject1Click(QObject*) {
    // Same guards as Delete. A node that is not an unread module does nothing.
    QTreeWidgetItem* node = tree_.SelectedNode();
    if (!node || frame_.IsBusy()) return;
    const std::optional<std::string> name = tree_.UnreadModuleOf(node);
    if (!name) return;
    const std::string question =
        QN::ui::RemoveUnreadQuestion(*name, QN::Designer::ModulesHolding(GetProject(), *name));
    // The question names the modules holding instances of the missing one. Any answer but Yes
    // leaves everything unchanged.
    if (QN::ui::Dialogs().Ask(question, QN::ui::Buttons::YesNo) != QN::ui::Answer::Yes) return;
    // When the removal fails, the node stays in the tree and the mark is left alone.
    if (!QN::ui::RemoveUnreadFromProject(GetProject(), *name)) return;
    tree_.DeleteNode(node, tree_.ProjectNode());
    frame_.ShowModifiedMark();
}

// -1 moves the module one place toward the top, +1 one place toward the bottom.
void ModuleCommands::UpBtnClick(QObject*) { MoveModuleNode(-1); }
void ModuleCommands::DownBtnClick(QObject*) { MoveModuleNode(+1); }

// The node's index under its parent is used as the module's index in the project, so both orders
// must match. For example, Up at index 2 swaps modules 1 and 2, and Down at index 2 swaps modules
// 3 and 2.
void ModuleCommands::MoveModuleNode(int direction) {
    QTreeWidgetItem* node = tree_.SelectedNode();
    if (!node || !QN::ui::IsModuleImage(ProjectTree::NodeImageIndex(node))) return;
    QTreeWidgetItem* parent = node->parent();
    // This only checks in debug builds; a module node without a parent would fail indexOfChild.
    Q_ASSERT(parent);
    const int i = parent->indexOfChild(node);
    // Up from the first place is refused here. Down from the last place is left to SwapModules'
    // result.
    if (direction < 0 && i == 0) return;
    pages_.ClearEditorSelections();
    if (!GetProject().SwapModules(static_cast<unsigned>(i + direction), static_cast<unsigned>(i),
                                  true))
        return;
    // The tree moves only after SwapModules reports success, so tree and project never disagree on
    // the order.
    tree_.MoveNode(node, direction);
    // The move goes through no edit history, so it is marked as a change that no undo reverses.
    frame_.SetModified(true);
}

void ModuleCommands::Packages1Click(QObject*) {
    auto& project = GetProject();
    // An unset PackageDir setting gives an empty base directory.
    PackageForm->SetBaseDir(QN::ui::ReadSetting("PackageDir").value_or(""));
    PackageForm->SetEntries({project.packages.begin(), project.packages.end()});
    // Anything but Accepted leaves the project's packages untouched.
    if (QN::ui::Dialogs().ExecModal(*PackageForm) != QDialog::Accepted) return;
    const std::vector<std::string> entries = PackageForm->Entries();

    // Replacing the packages may move the modules, so the selections go first.
    pages_.ClearEditorSelections();
    const QN::ui::PackageReplacement replaced = QN::ui::ReplaceProjectPackages(project, entries);
    // The palette shows whatever the replacement left, even when it failed.
    const std::string summary = palette_.ShowPackages(replaced.packages);
    // On an error, the warnings, the property row and the modified mark are all skipped.
    if (!replaced.error.empty()) {
        QN::ui::Dialogs().ShowError(replaced.error);
        return;
    }
    ShowWarnings(replaced.warnings);
    // The palette's summary fills the Imported Packages row, which changes only while Project
    // Properties is shown.
    properties_.SetRowIfShown("Project Properties", "Imported Packages", summary);
    frame_.ShowModifiedMark();
}
