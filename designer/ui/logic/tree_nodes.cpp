/*
 * Builds the project tree as a flat, depth-first list of nodes, each carrying its depth, text and
 * image. TreeNodes adds the root and project nodes, then calls ModuleNodes for each module.
 * ModuleNodes adds each folder that ModuleHasFolder reports and fills it with FolderNodes, which
 * reads the module's element lists in order. Unread modules are added last as nodes marked unread.
 */
#include "designer/ui/logic/tree_nodes.h"

#include "designer/project/orn_project.h"
#include "util/strings.h"

namespace QN::ui {

using namespace QN::Designer;

bool ModuleHasFolder(const Module& m, const std::string& folder) {
    // The kinds tested here are the ones that FolderNodes lists, so a folder node is never added
    // empty.
    if (folder == "Ports") return !m.inPorts.empty() || !m.outPorts.empty() || !m.gPorts.empty();
    if (folder == "Wires") return !m.wires.empty();
    if (folder == "Functions") return !m.handlers.empty() || !m.functions.empty();
    if (folder == "Texts") return !m.texts.empty();
    if (folder == "Instances") return !m.instances.empty();
    // An unknown folder name gets no folder.
    return false;
}

std::vector<TreeNode> FolderNodes(const Module& m, const std::string& folder) {
    std::vector<TreeNode> nodes;
    auto add = [&nodes](const std::string& text, ShapeKind kind, bool fiber = false) {
        nodes.push_back({4, text, ElementImage(kind, fiber)});
    };
    if (folder == "Ports") {
        // Ports are listed in inPorts, outPorts, gPorts order. A port's position in its folder
        // depends on that order.
        for (const auto& p : m.inPorts) add(p.name, ShapeKind::InPort);
        for (const auto& p : m.outPorts) add(p.name, ShapeKind::OutPort);
        for (const auto& p : m.gPorts) add(p.name, ShapeKind::GPort);
    } else if (folder == "Wires") {
        for (const auto& w : m.wires) add(w.name, ShapeKind::Wire);
    } else if (folder == "Functions") {
        for (const auto& h : m.handlers) add(h.name, ShapeKind::Handler);
        // A fiber function gets its own image. Other function types share the plain function
        // image.
        for (const auto& f : m.functions)
            add(f.name, ShapeKind::Function, f.functionType == FunctionType::Fiber);
    } else if (folder == "Texts") {
        for (const auto& t : m.texts)
            add(t.lines.empty() ? std::string() : t.lines.front(), ShapeKind::Text);
    } else if (folder == "Instances") {
        for (const auto& i : m.instances) add(i.name, ShapeKind::Instance);
    }
    return nodes;
}

std::vector<TreeNode> ModuleNodes(const Module& m) {
    // The module's node image depends on whether it is a test module.
    std::vector<TreeNode> nodes{{2, m.name, ModuleImage(m.test)}};
    for (const std::string& folder : FolderNames()) {
        if (!ModuleHasFolder(m, folder)) continue;
        // Folder nodes are always added closed.
        nodes.push_back({3, folder, NodeImage::FolderClosed});
        for (TreeNode& node : FolderNodes(m, folder)) nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<TreeNode> TreeNodes(const Project& project) {
    std::vector<TreeNode> nodes{{0, "Designer", NodeImage::Root},
                                {1, project.name, NodeImage::Project}};
    for (const Module& m : project.modules) {
        // Package modules are left out of the tree.
        if (IsPackageModule(m.name)) continue;
        for (TreeNode& node : ModuleNodes(m)) nodes.push_back(std::move(node));
    }
    // Unread modules come after every read module, in the order of unreadModules.
    for (const Project::UnreadModule& u : project.unreadModules)
        nodes.push_back(UnreadModuleNode(u.name, u.why));
    return nodes;
}

// Both the name and the reason are escaped, so control characters in them are shown escaped in the
// node's text and tip.
TreeNode UnreadModuleNode(const std::string& name, const std::string& why) {
    // No module name holds a blank, so the mark never makes the text of a module's node.
    return {2, util::EscapeControls(name) + " (unread)", NodeImage::UnreadModule,
            "Not read: " + util::EscapeControls(why) +
                ". The project lists it and leaves its files as they are; Remove from Project "
                "stops listing it."};
}

}  // namespace QN::ui
