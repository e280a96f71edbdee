/*
 * Keeps the project manager's tree in step with the open project: the designer root, the project
 * node, its modules, their folders and the elements inside them. RebuildTree builds everything
 * from QN::ui::TreeNodes, while AddModuleNode and RefreshFolder patch single branches after an
 * edit. Every selection change ends in DesignTreeChange, which reads the current node's picture
 * and text and, from them, fills the property panel and brings the matching page forward.
 * Structural changes run under a QSignalBlocker and then call the handler once by hand, so it
 * never sees a half-built tree. SetProperties must be called before the first selection, because
 * the handler dereferences properties_ unchecked.
 */
#include "designer/ui/forms/project_tree.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/property_panel.h"
#include "designer/ui/logic/tree_nodes.h"
#include "designer/ui/seams/guarded.h"
#include "designer/ui/widgets/design_tree_node.h"
#include "designer/ui/widgets/designer_icons.h"
#include "designer/ui/widgets/title_bar.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using QN::Designer::GetProject;
using QN::Designer::Module;
using QN::ui::Guarded;
using Image = QN::ui::NodeImage;

namespace {

// Appends the node as the parent's last child; the parent item owns it from then on, and the
// picture is stored as the int form of the image.
QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const std::string& text, Image image) {
    auto* node = new DesignTreeNode(QString::fromStdString(text), static_cast<int>(image));
    parent->addChild(node);
    return node;
}

// Every node is added directly under the folder, at one level, whatever depth it carries.
void AddNodes(QTreeWidgetItem* folder, const std::vector<QN::ui::TreeNode>& nodes) {
    for (const QN::ui::TreeNode& n : nodes) NewNode(folder, n.text, n.image);
}

// A null parent gives null, so chained lookups such as FindElementNode end in null at whichever
// level is missing; with equal texts the first child wins.
QTreeWidgetItem* ChildByText(const QTreeWidgetItem* parent, const std::string& text) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (ProjectTree::NodeText(parent->child(i)) == text) return parent->child(i);
    }
    return nullptr;
}

}  // namespace

ProjectTree::ProjectTree(QWidget* parent, DesignPages& pages) : pages_(pages) {
    Manager = new QWidget(parent);
    Manager->setMinimumHeight(150);
    auto* managerLayout = new QVBoxLayout(Manager);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->setSpacing(0);
    Panel7 = new TitleBar("Project Manager", Manager);
    Panel7->setObjectName("Panel7");
    managerLayout->addWidget(Panel7);
    DesignTree = new QTreeWidget(Manager);
    DesignTree->setObjectName("DesignTree");
    DesignTree->setHeaderHidden(true);
    DesignTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DesignTree->setIconSize(QSize(16, 16));
    DesignTree->setMouseTracking(true);
    DesignTree->setContextMenuPolicy(Qt::CustomContextMenu);
    managerLayout->addWidget(DesignTree);

    // The handler ignores the signal's arguments and reads the current item itself.
    QObject::connect(DesignTree, &QTreeWidget::currentItemChanged, DesignTree,
                     Guarded([this](QTreeWidgetItem* node, QTreeWidgetItem*) {
                         DesignTreeChange(DesignTree, node);
                     }));
    // One handler serves both expanding and collapsing, so a folder's picture always follows its
    // open state.
    auto folderPicture = Guarded([this](QTreeWidgetItem* node) {
        DesignTreeGetImageIndex(DesignTree, node);
        DesignTreeGetSelectedIndex(DesignTree, node);
    });
    QObject::connect(DesignTree, &QTreeWidget::itemExpanded, DesignTree, folderPicture);
    QObject::connect(DesignTree, &QTreeWidget::itemCollapsed, DesignTree, folderPicture);
    // A right click selects the node under the mouse, as the tree of the class library does.
    QObject::connect(DesignTree, &QTreeWidget::customContextMenuRequested, DesignTree,
                     Guarded([this](const QPoint& at) {
                         if (QTreeWidgetItem* node = DesignTree->itemAt(at)) SelectNode(node);
                     }));
}

void ProjectTree::ShowProjectName() {
    if (QTreeWidgetItem* node = ProjectNode())
        node->setText(0, QString::fromStdString(GetProject().name));
}

// Index is the place among siblings, or among top-level items for a root; grandparent is set only
// two levels down, e.g. the third node in a module's folder gives index 2 and the module's text.
QN::ui::TreeSelection ProjectTree::Selection() const {
    QN::ui::TreeSelection selection;
    QTreeWidgetItem* node = SelectedNode();
    if (node == nullptr) return selection;
    selection.selected = true;
    selection.text = NodeText(node);
    if (QTreeWidgetItem* parent = node->parent()) {
        selection.index = static_cast<std::size_t>(parent->indexOfChild(node));
        if (const QTreeWidgetItem* grandparent = parent->parent())
            selection.grandparent = NodeText(grandparent);
    } else {
        selection.index = static_cast<std::size_t>(DesignTree->indexOfTopLevelItem(node));
    }
    return selection;
}

// The rename applies only to a node that has a parent, and it touches every sibling with the old
// text, the selected node included.
void ProjectTree::ApplyToSelectedNode(const QN::ui::EditEffects& effects) {
    QTreeWidgetItem* node = SelectedNode();
    if (node == nullptr) return;
    if (effects.nodeText) node->setText(0, QString::fromStdString(*effects.nodeText));
    if (effects.nodeImage) SetNodeImage(node, *effects.nodeImage);
    if (node->parent() != nullptr && effects.folderNodesRename) {
        const auto& [from, to] = *effects.folderNodesRename;
        QTreeWidgetItem* folder = node->parent();
        for (int i = 0; i < folder->childCount(); ++i)
            if (NodeText(folder->child(i)) == from)
                folder->child(i)->setText(0, QString::fromStdString(to));
    }
}

// With signals blocked, neither the deletion nor the cleared current item reaches the handler;
// clearing the current item makes the following selection a real change. select must not be null.
void ProjectTree::DeleteNode(QTreeWidgetItem* node, QTreeWidgetItem* select) {
    {
        const QSignalBlocker blocker(DesignTree);
        delete node;
        DesignTree->setCurrentItem(nullptr);
    }
    SelectNode(select);
}

// The node must have a parent, and i + direction must stay within its children: for example, i = 2
// with direction -1 reinserts it at 1. Taking an item out can lose its expanded state, so that
// state is saved and restored; blocked signals keep the handler from running for a node that stays
// selected.
void ProjectTree::MoveNode(QTreeWidgetItem* node, int direction) {
    QTreeWidgetItem* parent = node->parent();
    const int i = parent->indexOfChild(node);
    const QSignalBlocker blocker(DesignTree);
    DesignTree->setUpdatesEnabled(false);
    const bool expanded = node->isExpanded();
    parent->takeChild(i);
    parent->insertChild(i + direction, node);
    node->setExpanded(expanded);
    DesignTree->setCurrentItem(node);
    DesignTree->setUpdatesEnabled(true);
}

// A null node gives -1, which is none of the pictures.
Image ProjectTree::NodeImageIndex(const QTreeWidgetItem* node) {
    return static_cast<Image>(node ? node->data(0, Qt::UserRole).toInt() : -1);
}

// The role data and the icon are set together, so NodeImageIndex reads back the picture that is
// shown.
void ProjectTree::SetNodeImage(QTreeWidgetItem* node, Image image) {
    node->setData(0, Qt::UserRole, static_cast<int>(image));
    node->setIcon(0, ElectricalImage(static_cast<int>(image)));
}

std::string ProjectTree::NodeText(const QTreeWidgetItem* node) {
    return node ? node->text(0).toStdString() : std::string();
}

QTreeWidgetItem* ProjectTree::ProjectNode() const {
    QTreeWidgetItem* root = DesignTree->topLevelItem(0);
    return root && root->childCount() > 0 ? root->child(0) : nullptr;
}

QTreeWidgetItem* ProjectTree::SelectedNode() const { return DesignTree->currentItem(); }

// setCurrentItem emits nothing for the node that is already current, so the handler is then called
// directly and the page and properties are refreshed either way.
void ProjectTree::SelectNode(QTreeWidgetItem* node) {
    Q_ASSERT(node);
    if (DesignTree->currentItem() == node) {
        DesignTreeChange(DesignTree, node);
        return;
    }
    DesignTree->setCurrentItem(node);
}

// The first of the module's nodes is the module node. Nodes of depth 3 open a new folder, and
// later nodes go into the latest folder; any that come before the first folder are dropped. For
// children [A, B, U1, U2], where the U nodes are unread modules, at goes from 4 down to 2.
void ProjectTree::AddModuleNode(const Module& module, bool withFolders) {
    QTreeWidgetItem* project = ProjectNode();
    Q_ASSERT(project);
    const std::vector<QN::ui::TreeNode> nodes = QN::ui::ModuleNodes(module);
    // Modules go before the nodes of the modules the project could not read, so that a module
    // node's place is its module's place among the own modules.
    int at = project->childCount();
    while (at > 0 && NodeImageIndex(project->child(at - 1)) == Image::UnreadModule) --at;
    QTreeWidgetItem* moduleNode = new DesignTreeNode(QString::fromStdString(nodes.front().text),
                                                     static_cast<int>(nodes.front().image));
    project->insertChild(at, moduleNode);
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

// Expects the first node at depth 0, each later depth at most one more than the one before, and at
// least one node, since the root is selected and expanded afterwards.
void ProjectTree::RebuildTree() {
    {
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setUpdatesEnabled(false);
        DesignTree->clear();
        // The nodes are put together outside the tree and handed to it at once: a node added
        // inside it is a row inserted into its model, and a large project has thousands.
        QList<QTreeWidgetItem*> tops;
        std::vector<QTreeWidgetItem*> parents;
        for (const QN::ui::TreeNode& n : QN::ui::TreeNodes(GetProject())) {
            // parents keeps exactly the ancestors for this depth: for depths 0, 1, 2, 2, the
            // second depth-2 node cuts the list back to [root, project] and hangs under the
            // project.
            parents.resize(static_cast<std::size_t>(n.depth));
            QTreeWidgetItem* node = nullptr;
            if (n.depth == 0) {
                node =
                    new DesignTreeNode(QString::fromStdString(n.text), static_cast<int>(n.image));
                tops.append(node);
            } else {
                node = NewNode(parents.back(), n.text, n.image);
            }
            if (!n.tip.empty()) node->setToolTip(0, QString::fromStdString(n.tip));
            parents.push_back(node);
        }
        DesignTree->insertTopLevelItems(0, tops);
        DesignTree->setUpdatesEnabled(true);
    }
    // Clearing the current item under the blocker makes SelectNode(root) a real change, so the
    // handler always runs once on the new tree.
    QTreeWidgetItem* root = DesignTree->topLevelItem(0);
    {
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setCurrentItem(nullptr);
    }
    SelectNode(root);
    root->setExpanded(true);
    if (QTreeWidgetItem* project = ProjectNode()) project->setExpanded(true);
}

// The tree shows the module as a rebuild would: a folder is there exactly while the module has
// elements for it (one that an undo, a delete or a cut emptied goes, with the module's node
// selected in its place when the selection was in it), in the rebuild's order. The node selected inside the folder stays selected by its position when it still
// exists, else the folder is.
void ProjectTree::RefreshFolder(const std::string& folder) {
    QTreeWidgetItem* moduleNode = ActiveModuleNode();
    if (!moduleNode) return;
    QTreeWidgetItem* folderNode = ChildByText(moduleNode, folder);
    const Module* shown = GetProject().FindModule(NodeText(moduleNode));
    const bool wanted = shown != nullptr && QN::ui::ModuleHasFolder(*shown, folder);
    // Moving the current item to the module node before the deletion keeps Qt from picking a
    // neighbour of the deleted folder; the handler then runs once, for what is now selected.
    if (folderNode && !wanted) {
        QTreeWidgetItem* selected = DesignTree->currentItem();
        const bool selectedInside =
            selected == folderNode || (selected && selected->parent() == folderNode);
        {
            const QSignalBlocker blocker(DesignTree);
            if (selectedInside) DesignTree->setCurrentItem(moduleNode);
            delete folderNode;
        }
        DesignTreeChange(DesignTree, SelectedNode());
        return;
    }
    if (!folderNode) {
        if (!wanted) return;
        const QSignalBlocker blocker(DesignTree);
        // In its place among the others, as a rebuild orders them.
        const std::vector<std::string>& order = QN::ui::FolderNames();
        // A name not in the list ranks as the list's length and so sorts after all the known
        // folders.
        const auto rank = [&order](const std::string& name) {
            return std::find(order.begin(), order.end(), name) - order.begin();
        };
        int at = 0;
        // The new folder goes before the first child that ranks higher: for example, a folder of
        // rank 2 goes after children of ranks 0 and 1.
        while (at < moduleNode->childCount() &&
               rank(NodeText(moduleNode->child(at))) < rank(folder))
            ++at;
        folderNode = new DesignTreeNode(QString::fromStdString(folder),
                                        static_cast<int>(Image::FolderClosed));
        moduleNode->insertChild(at, folderNode);
    }
    {
        const QSignalBlocker blocker(DesignTree);
        DesignTree->setUpdatesEnabled(false);
        QTreeWidgetItem* selected = DesignTree->currentItem();
        // A saved position of -1 means the selection was not inside the folder and is left alone;
        // with position 4 and three refilled children, the folder itself is selected.
        const int position =
            selected && selected->parent() == folderNode ? folderNode->indexOfChild(selected) : -1;
        qDeleteAll(folderNode->takeChildren());
        if (const Module* m = GetProject().FindModule(NodeText(moduleNode))) {
            AddNodes(folderNode, QN::ui::FolderNodes(*m, folder));
        }
        if (position >= 0) {
            DesignTree->setCurrentItem(
                position < folderNode->childCount() ? folderNode->child(position) : folderNode);
        }
        DesignTree->setUpdatesEnabled(true);
    }
    // This runs even when the selection did not move, because the element it shows may have
    // changed.
    DesignTreeChange(DesignTree, SelectedNode());
}

// Only the project's direct children drawn as unread modules qualify.
std::optional<std::string> ProjectTree::UnreadModuleOf(const QTreeWidgetItem* node) const {
    if (node == nullptr || NodeImageIndex(node) != Image::UnreadModule ||
        node->parent() != ProjectNode())
        return std::nullopt;
    // The unread modules' nodes follow the project's list of them.
    QTreeWidgetItem* project = node->parent();
    std::size_t k = 0;
    // k counts the unread nodes that come before this one: for children [A, U0, B, U1] and U1, k
    // is 1.
    for (int i = 0; i < project->childCount() && project->child(i) != node; ++i)
        if (NodeImageIndex(project->child(i)) == Image::UnreadModule) ++k;
    const auto& unread = GetProject().unreadModules;
    // The text check gives none when the tree no longer matches the project's list, rather than a
    // wrong name.
    if (k >= unread.size() ||
        QN::ui::UnreadModuleNode(unread[k].name, unread[k].why).text != NodeText(node))
        return std::nullopt;
    return unread[k].name;
}

// None on the Home page, even when a module is named "Home".
QTreeWidgetItem* ProjectTree::ActiveModuleNode() const {
    // An empty name means no module page is active.
    const std::string name = pages_.ActiveModuleName();
    return name.empty() ? nullptr : ChildByText(ProjectNode(), name);
}

QTreeWidgetItem* ProjectTree::FindFolderNode(const std::string& folder) const {
    return ChildByText(ActiveModuleNode(), folder);
}

QTreeWidgetItem* ProjectTree::FindElementNode(const std::string& name,
                                              const std::string& folder) const {
    return ChildByText(FindFolderNode(folder), name);
}

// Both arguments are ignored; the current node decides. The panel is cleared first, so a node that
// has no page, such as a folder, leaves it empty.
void ProjectTree::DesignTreeChange(QObject*, QTreeWidgetItem*) {
    properties_->Clear();
    QTreeWidgetItem* node = SelectedNode();
    if (!node) return;
    const Image image = NodeImageIndex(node);
    const std::string text = NodeText(node);
    if (QN::ui::IsModuleImage(image)) {
        properties_->ShowModuleProperties(text);
        pages_.ActivateModulePage(text);
    } else if (image == Image::Root) {
        properties_->ShowDesignerProperties();
        pages_.ActivatePage(0);
    } else if (image == Image::Project || image == Image::UnreadModule) {
        if (image == Image::Project) properties_->ShowProjectProperties();
        pages_.ActivatePage(0);
    } else if (const auto kind = QN::ui::ElementKind(image)) {
        // An element's node sits in a folder of its module's node, which mirrors a module of the
        // project.
        Q_ASSERT(node->parent() && node->parent()->parent());
        const QTreeWidgetItem* moduleNode = node->parent()->parent();
        pages_.ActivateModulePage(NodeText(moduleNode));
        Module* m = GetProject().FindModule(NodeText(moduleNode));
        Q_ASSERT(m);
        // Wires and texts are looked up by their place in the folder, which must follow the
        // module's vectors; at throws std::out_of_range when it does not. The other elements are
        // found by name.
        const std::size_t position = static_cast<std::size_t>(node->parent()->indexOfChild(node));
        using QN::Designer::ShapeKind;
        switch (*kind) {
            case ShapeKind::InPort:
            case ShapeKind::OutPort:
            case ShapeKind::GPort:
            case ShapeKind::PlainPort: properties_->ShowPortProperties(m->GetPort(text)); break;
            case ShapeKind::Wire: properties_->ShowWireProperties(&m->wires.at(position)); break;
            case ShapeKind::Handler:
                properties_->ShowHandlerProperties(m->FindHandler(text));
                break;
            case ShapeKind::Function:
                properties_->ShowFunctionProperties(m->FindFunction(text));
                break;
            case ShapeKind::Text: properties_->ShowTextProperties(&m->texts.at(position)); break;
            case ShapeKind::Instance:
                properties_->ShowInstanceProperties(m->FindInstance(text));
                break;
        }
    } else if (QN::ui::IsFolderImage(image)) {
        // A folder's parent is its module's node, so its module's page comes forward.
        if (node->parent()) pages_.ActivateModulePage(NodeText(node->parent()));
    }
}

void ProjectTree::DesignTreeGetImageIndex(QObject*, QTreeWidgetItem* Node) {
    // Nodes that are not folders keep their picture.
    if (!Node || !QN::ui::IsFolderImage(NodeImageIndex(Node))) return;
    SetNodeImage(Node, Node->isExpanded() ? Image::FolderOpen : Image::FolderClosed);
}

// The selected picture is always the picture itself.
void ProjectTree::DesignTreeGetSelectedIndex(QObject* Sender, QTreeWidgetItem* Node) {
    DesignTreeGetImageIndex(Sender, Node);
}

// Only the first selected shape counts, and nothing happens without an active editor or a
// selection.
void ProjectTree::ShowSelection() {
    TModuleForm* editor = pages_.ActiveModuleForm();
    if (!editor || editor->Selection.empty()) return;
    QN::Designer::Shape* shape = editor->Selection.front();
    auto showNamed = [this](const char* title, const std::string& name, const char* folder) {
        // When the panel already shows this element, the node is not selected again, so the panel
        // is not rebuilt.
        if (properties_->Shows(title, name)) return;
        if (QTreeWidgetItem* node = FindElementNode(name, folder)) SelectNode(node);
    };
    // Selects the first child of the folder at whose index matches holds; with no folder, or no
    // match, nothing changes.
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
    // The selection is the active page's, so the page shows a module.
    Module* m = pages_.CurrentModule();
    Q_ASSERT(m);
    using QN::Designer::ShapeKind;
    switch (shape->Kind()) {
        case ShapeKind::InPort:
        case ShapeKind::OutPort:
        case ShapeKind::GPort:
        case ShapeKind::PlainPort:
            showNamed("Port Properties", static_cast<QN::Designer::PortBase*>(shape)->name,
                      "Ports");
            break;
        case ShapeKind::Handler:
            showNamed("Handler Properties", static_cast<QN::Designer::EHandler*>(shape)->name,
                      "Functions");
            break;
        case ShapeKind::Function:
            showNamed("Function Properties", static_cast<QN::Designer::Function*>(shape)->name,
                      "Functions");
            break;
        case ShapeKind::Instance:
            showNamed("Instance Properties", static_cast<QN::Designer::Instance*>(shape)->name,
                      "Instances");
            break;
        case ShapeKind::Wire: {
            // Wires of one net share their name, so the node is found by the wire's place.
            const auto* wire = static_cast<QN::Designer::Wire*>(shape);
            // The match is on label position at the same index in the module's wires, which relies
            // on the folder listing the wires in the module's order.
            showPlaced("Wires", [m, wire](std::size_t i) {
                return i < m->wires.size() && m->wires[i].labelPosition == wire->labelPosition;
            });
            break;
        }
        case ShapeKind::Text: {
            const auto* text = static_cast<QN::Designer::Text*>(shape);
            showPlaced("Texts", [m, text](std::size_t i) {
                return i < m->texts.size() && m->texts[i].position == text->position;
            });
            break;
        }
    }
}
