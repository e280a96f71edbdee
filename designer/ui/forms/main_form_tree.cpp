// The project tree: rebuild, folder refresh, lookups, the selection's page and the editor's
// selection shown in the tree.
#include "designer/ui/forms/main_form.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/module_page_control.h"
#include "designer/ui/widgets/tab_sheet.h"
#include "designer/ui/widgets/title_bar.h"
#include "designer/ui/widgets/value_list_editor.h"

#include <QSignalBlocker>
#include <QTreeWidget>

using QN::Designer::GetProject;
using QN::Designer::Module;
namespace Image = QN::ui::NodeImage;

namespace {

// The image index is stored in column 0's UserRole; NodeImageIndex and DesignTreeChange read the
// node's kind from it, and the icon is set to match. The item is appended as the parent's last
// child.
QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const std::string& text, int image) {
    auto* node = new QTreeWidgetItem(parent, {QString::fromStdString(text)});
    node->setData(0, Qt::UserRole, image);
    node->setIcon(0, ElectricalImage(image));
    return node;
}

// Depths are ignored: every node becomes a direct child of the folder.
void AddNodes(QTreeWidgetItem* folder, const std::vector<QN::ui::TreeNode>& nodes) {
    for (const QN::ui::TreeNode& n : nodes) NewNode(folder, n.text, n.image);
}

// Linear search; a null parent gives null, and among equal texts the first child wins.
QTreeWidgetItem* ChildByText(const QTreeWidgetItem* parent, const std::string& text) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (TMainForm::NodeText(parent->child(i)) == text) return parent->child(i);
    }
    return nullptr;
}

}  // namespace

// A null node gives -1.
int TMainForm::NodeImageIndex(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

std::string TMainForm::NodeText(const QTreeWidgetItem* node) {
    return node ? node->text(0).toStdString() : std::string();
}

// The project node is the first child of the first top-level item; null when the tree is empty or
// the root has no children.
QTreeWidgetItem* TMainForm::ProjectNode() const {
    QTreeWidgetItem* root = DesignTree->topLevelItem(0);
    return root && root->childCount() > 0 ? root->child(0) : nullptr;
}

QTreeWidgetItem* TMainForm::SelectedNode() const { return DesignTree->currentItem(); }

void TMainForm::SelectNode(QTreeWidgetItem* node) {
    if (!node) return;
    // Qt emits no change when the same item is made current again, so the properties are refreshed
    // by calling DesignTreeChange directly.
    if (DesignTree->currentItem() == node) {
        DesignTreeChange(DesignTree, node);
        return;
    }
    DesignTree->setCurrentItem(node);
}

// ModuleNodes' first entry is the module itself; after it, each depth-3 entry opens a folder and
// deeper entries go into the latest folder, while entries before any folder are dropped. Without
// folders only the module node is added; either way it is then selected.
void TMainForm::AddTreeModuleNode(const Module& module, bool withFolders) {
    QTreeWidgetItem* project = ProjectNode();
    if (!project) return;
    const std::vector<QN::ui::TreeNode> nodes = QN::ui::ModuleNodes(module);
    QTreeWidgetItem* moduleNode = NewNode(project, nodes.front().text, nodes.front().image);
    if (withFolders) {
        QTreeWidgetItem* folder = nullptr;
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            if (nodes[i].depth == 3) {
                folder = NewNode(moduleNode, nodes[i].text, nodes[i].image);
            } else if (folder) {
                NewNode(folder, nodes[i].text, nodes[i].image);
            }
        }
    }
    project->setExpanded(true);
    SelectNode(moduleNode);
}

void TMainForm::RebuildTree() {
    {
        // Signals are blocked so building the tree calls no change handler for each inserted node.
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setUpdatesEnabled(false);
        DesignTree->clear();
        std::vector<QTreeWidgetItem*> parents;
        for (const QN::ui::TreeNode& n : QN::ui::TreeNodes(GetProject())) {
            // Resizing to the depth keeps only the ancestors, so back() is the parent: for depths
            // 0,1,2,2,1 both depth-2 nodes go under the first depth-1 node and the last node under
            // the root. Each depth may be at most one more than the previous node's.
            parents.resize(static_cast<std::size_t>(n.depth));
            QTreeWidgetItem* node = nullptr;
            if (n.depth == 0) {
                node = new QTreeWidgetItem(DesignTree, {QString::fromStdString(n.text)});
                node->setData(0, Qt::UserRole, n.image);
                node->setIcon(0, ElectricalImage(n.image));
            } else {
                node = NewNode(parents.back(), n.text, n.image);
            }
            parents.push_back(node);
        }
        DesignTree->setUpdatesEnabled(true);
    }
    QTreeWidgetItem* root = DesignTree->topLevelItem(0);
    {
        const QSignalBlocker blocker(DesignTree);
        // Cleared silently so SelectNode below goes through setCurrentItem and the properties are
        // refreshed once, for the root.
        DesignTree->setCurrentItem(nullptr);
    }
    SelectNode(root);
    root->setExpanded(true);
    if (QTreeWidgetItem* project = ProjectNode()) project->setExpanded(true);
}

// A folder that becomes empty keeps its node; one added here goes after the module's others.
// The node selected inside the folder stays selected by its position when it still exists,
// else the folder is.
void TMainForm::RefreshFolder(const std::string& folder) {
    QTreeWidgetItem* moduleNode = ActiveModuleNode();
    if (!moduleNode) return;
    // Only the active module page's node is searched; on the Home page nothing happens.
    QTreeWidgetItem* folderNode = ChildByText(moduleNode, folder);
    if (!folderNode) {
        const QSignalBlocker blocker(DesignTree);
        // Created silently as the module node's last child with the closed-folder picture.
        folderNode = NewNode(moduleNode, folder, Image::FolderClosed);
    }
    {
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setUpdatesEnabled(false);
        QTreeWidgetItem* selected = DesignTree->currentItem();
        // Position of the selected child, e.g. 2 for the third child: if the folder then has three
        // or more children the new third is selected, otherwise the folder itself is.
        const int position =
            selected && selected->parent() == folderNode ? folderNode->indexOfChild(selected) : -1;
        // takeChildren detaches the old nodes and qDeleteAll frees them before the folder is
        // refilled.
        qDeleteAll(folderNode->takeChildren());
        // If no module has the node's text, the folder is left empty.
        if (const Module* m = GetProject().FindModule(NodeText(moduleNode))) {
            AddNodes(folderNode, QN::ui::FolderNodes(*m, folder));
        }
        if (position >= 0) {
            DesignTree->setCurrentItem(
                position < folderNode->childCount() ? folderNode->child(position) : folderNode);
        }
        DesignTree->setUpdatesEnabled(true);
    }
    // Selecting while blocked emitted nothing, so the properties panel is refreshed here.
    DesignTreeChange(DesignTree, SelectedNode());
}

// None on the Home page, even when a module is named "Home".
QTreeWidgetItem* TMainForm::ActiveModuleNode() const {
    const int index = ModulePages->currentIndex();
    if (index <= 0) return nullptr;
    // Other pages are matched to module nodes by their caption.
    return ChildByText(ProjectNode(), ModulePages->Page(index)->Caption);
}

QTreeWidgetItem* TMainForm::FindFolderNode(const std::string& folder) const {
    return ChildByText(ActiveModuleNode(), folder);
}

QTreeWidgetItem* TMainForm::FindElementNode(const std::string& name,
                                            const std::string& folder) const {
    // Null at any missing step: no active module, no such folder, or no such element.
    return ChildByText(FindFolderNode(folder), name);
}

void TMainForm::DesignTreeChange(QObject*, QTreeWidgetItem*) {
    // Reset first, so a node that matches no case leaves an empty "Properties" panel.
    Panel9->SetCaption("Properties");
    PropertyList->ClearRows();
    QTreeWidgetItem* node = SelectedNode();
    if (!node) return;
    const int image = NodeImageIndex(node);
    const std::string text = NodeText(node);
    if (QN::ui::IsModuleImage(image)) {
        ShowModuleProperties(text);
        ActivateModulePage(text);
    } else if (image == Image::Root) {
        ShowDesignerProperties();
        ModulePages->ActivatePage(0);
    } else if (image == Image::Project) {
        ShowProjectProperties();
        ModulePages->ActivatePage(0);
    } else if (QN::ui::IsElementImage(image)) {
        // Elements sit two levels below their module (module, folder, element), so the grandparent
        // is the module node.
        const QTreeWidgetItem* moduleNode = node->parent() ? node->parent()->parent() : nullptr;
        if (!moduleNode) return;
        ActivateModulePage(NodeText(moduleNode));
        Module* m = GetProject().FindModule(NodeText(moduleNode));
        if (!m) return;
        // Wires and texts are taken by this position in m->wires and m->texts, so the folder's
        // order must match the module's vectors; at() throws when it does not. Other kinds are
        // found by name.
        const std::size_t position = static_cast<std::size_t>(node->parent()->indexOfChild(node));
        switch (image) {
            case Image::InPort:
            case Image::OutPort:
            case Image::GPort: ShowPortProperties(m->GetPort(text)); break;
            case Image::Wire: ShowWireProperties(&m->wires.at(position)); break;
            case Image::Handler: ShowHandlerProperties(m->FindHandler(text)); break;
            case Image::Fiber:
            case Image::Thread: ShowFunctionProperties(m->FindFunction(text)); break;
            case Image::Text: ShowTextProperties(&m->texts.at(position)); break;
            case Image::Instance: ShowInstanceProperties(m->FindInstance(text)); break;
            default: break;
        }
    } else if (QN::ui::IsFolderImage(image)) {
        // A folder opens its module's page.
        if (node->parent()) ActivateModulePage(NodeText(node->parent()));
    }
}

void TMainForm::DesignTreeGetImageIndex(QObject*, QTreeWidgetItem* Node) {
    if (!Node || !QN::ui::IsFolderImage(NodeImageIndex(Node))) return;
    // Folder nodes switch between the open and closed picture with their expanded state, storing
    // the new index as well; other nodes are left unchanged.
    const int image = Node->isExpanded() ? Image::FolderOpen : Image::FolderClosed;
    Node->setData(0, Qt::UserRole, image);
    Node->setIcon(0, ElectricalImage(image));
}

// The selected picture is always the picture itself.
void TMainForm::DesignTreeGetSelectedIndex(QObject* Sender, QTreeWidgetItem* Node) {
    DesignTreeGetImageIndex(Sender, Node);
}

void TMainForm::ShowSelection() {
    TModuleForm* editor = ActiveModuleForm();
    // Only the first shape of the editor's selection is shown in the tree.
    if (!editor || editor->Selection.empty()) return;
    QN::Designer::Shape* shape = editor->Selection.front();
    auto showNamed = [this](const char* title, const std::string& name, const char* folder) {
        // Skipped when the panel already shows this element, e.g. "Port Properties" with Name
        // "In1", so the tree selection is not reset.
        if (Panel9->Caption() == title && PropertyList->Values("Name") == name) return;
        if (QTreeWidgetItem* node = FindElementNode(name, folder)) SelectNode(node);
    };
    // Selects the first child of the folder whose index satisfies matches.
    auto showPlaced = [this](const char* folder, auto matches) {
        QTreeWidgetItem* folderNode = FindFolderNode(folder);
        if (!folderNode) return;
        for (int i = 0; i < folderNode->childCount(); ++i) {
            if (matches(static_cast<std::size_t>(i))) {
                SelectNode(folderNode->child(i));
                return;
            }
        }
    };
    Module* m = CurrentModule();
    // The shape's kind picks the folder: ports go under Ports, handlers and functions under
    // Functions, and instances under Instances.
    if (auto* port = dynamic_cast<QN::Designer::PortBase*>(shape)) {
        showNamed("Port Properties", port->name, "Ports");
    } else if (auto* handler = dynamic_cast<QN::Designer::EHandler*>(shape)) {
        showNamed("Handler Properties", handler->name, "Functions");
    } else if (auto* function = dynamic_cast<QN::Designer::Function*>(shape)) {
        showNamed("Function Properties", function->name, "Functions");
    } else if (auto* instance = dynamic_cast<QN::Designer::Instance*>(shape)) {
        showNamed("Instance Properties", instance->name, "Instances");
    } else if (auto* wire = dynamic_cast<QN::Designer::Wire*>(shape)) {
        if (!m) return;
        // Wires of one net share their name, so the node is found by the wire's place.
        showPlaced("Wires", [m, wire](std::size_t i) {
            // Child index i is taken as the wire's index in m->wires, so the folder must list
            // wires in the module's order.
            return i < m->wires.size() && m->wires[i].labelPosition == wire->labelPosition;
        });
    } else if (auto* text = dynamic_cast<QN::Designer::Text*>(shape)) {
        if (!m) return;
        showPlaced("Texts", [m, text](std::size_t i) {
            // Texts are matched the same way, by position in m->texts.
            return i < m->texts.size() && m->texts[i].position == text->position;
        });
    }
}
