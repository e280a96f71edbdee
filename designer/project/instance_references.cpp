#include "designer/project/instance_references.h"

#include <algorithm>
#include <map>

#include "designer/project/orn_project.h"

namespace QN::Designer {

namespace {

// Each module's distinct instantiated module names, in the order of its instances, as they stand
// after renaming oldName to newName the way the project renames (FollowModuleRename): the module
// takes the new name, the others retarget their instances, its own instances stay as they were.
using InstanceGraph = std::map<std::string, std::vector<std::string>>;

InstanceGraph GraphOf(const Project& project, const std::string& oldName = "",
                      const std::string& newName = "") {
    InstanceGraph graph;
    for (const Module& m : project.modules) {
        const bool renamed = !oldName.empty() && m.name == oldName;
        std::vector<std::string>& held = graph[renamed ? newName : m.name];
        for (const Instance& instance : m.instances) {
            const std::string& name = !renamed && !oldName.empty() && instance.moduleName == oldName
                                          ? newName
                                          : instance.moduleName;
            if (std::find(held.begin(), held.end(), name) == held.end()) held.push_back(name);
        }
    }
    return graph;
}

// A chain of modules from from to to, each holding the next, both ends included; empty when from
// does not reach to. The graph is finite and each module is entered once.
std::vector<std::string> Chain(const InstanceGraph& graph, const std::string& from,
                               const std::string& to) {
    std::vector<std::string> path{from};
    std::set<std::string> seen{from};
    std::vector<std::size_t> next{0};
    while (!path.empty()) {
        if (path.back() == to) return path;
        const auto found = graph.find(path.back());
        const std::size_t i = next.back()++;
        if (found == graph.end() || i >= found->second.size()) {
            path.pop_back();
            next.pop_back();
            continue;
        }
        const std::string& held = found->second[i];
        if (!seen.insert(held).second && held != to) continue;
        path.push_back(held);
        next.push_back(0);
    }
    return {};
}

// The loop holder > held > ... > holder closed by an instance of held in holder, or empty.
std::vector<std::string> LoopThrough(const InstanceGraph& graph, const std::string& holder,
                                     const std::string& held) {
    std::vector<std::string> chain = Chain(graph, held, holder);
    if (chain.empty()) return {};
    chain.insert(chain.begin(), holder);
    return chain;
}

std::string LoopText(const std::vector<std::string>& loop) {
    if (loop.empty()) return "";
    std::string text = "A module cannot hold itself, directly or through another: ";
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        text += (i == 0 ? "" : ", ") + loop[i] + " holds " + loop[i + 1];
    return text;
}

}  // namespace

std::vector<UnresolvedReference> UnresolvedInstancesAndPins(const Project& project,
                                                            const Module& holder,
                                                            const std::set<std::string>& gone) {
    std::vector<UnresolvedReference> found;
    if (IsPackageModule(holder.name)) return found;
    for (const Instance& instance : holder.instances) {
        const UnresolvedReference head{UnresolvedReference::Kind::Module, holder.name,
                                       instance.name, instance.moduleName, ""};
        if (gone.count(instance.moduleName) != 0 ||
            project.FindModule(instance.moduleName) == nullptr) {
            UnresolvedReference missing = head;
            missing.text = "instance " + instance.name + " shows " + instance.moduleName +
                           ", which the project does not have";
            found.push_back(std::move(missing));
            continue;
        }
        const Module& shown = *project.FindModule(instance.moduleName);
        for (const auto& [port, net] : instance.portMap) {
            UnresolvedReference pin = head;
            const std::string lead = "instance " + instance.name + " maps " + port;
            if (shown.FindPort(port) == nullptr) {
                pin.kind = UnresolvedReference::Kind::Port;
                pin.text = lead + ", which " + shown.name + " does not have";
            } else if (holder.FindWire(net) == nullptr && holder.FindPort(net) == nullptr) {
                pin.kind = UnresolvedReference::Kind::Net;
                pin.text = lead + " to " + net + ", which " + holder.name + " does not have";
            } else {
                continue;
            }
            found.push_back(std::move(pin));
        }
    }
    return found;
}

std::vector<UnresolvedReference> UnresolvedInstancesAndPins(const Project& project,
                                                            const std::set<std::string>& gone) {
    std::vector<UnresolvedReference> found;
    for (const Module& m : project.modules) {
        if (gone.count(m.name) != 0) continue;
        std::vector<UnresolvedReference> own = UnresolvedInstancesAndPins(project, m, gone);
        found.insert(found.end(), std::make_move_iterator(own.begin()),
                     std::make_move_iterator(own.end()));
    }
    return found;
}

std::string UnresolvedText(const UnresolvedReference& reference) {
    return reference.holder + ": " + reference.text;
}

std::vector<std::string> ModulesHolding(const Project& project, const std::string& name) {
    std::vector<std::string> holders;
    for (const UnresolvedReference& reference :
         UnresolvedInstancesAndPins(project, std::set<std::string>{name}))
        if (reference.kind == UnresolvedReference::Kind::Module && reference.module == name &&
            std::find(holders.begin(), holders.end(), reference.holder) == holders.end())
            holders.push_back(reference.holder);
    return holders;
}

std::string InstanceLoopRefusal(const Project& project, const std::string& holder,
                                const std::string& held) {
    return LoopText(LoopThrough(GraphOf(project), holder, held));
}

std::string RenameLoopRefusal(const Project& project, const std::string& oldName,
                              const std::string& newName) {
    const InstanceGraph graph = GraphOf(project, oldName, newName);
    const auto found = graph.find(newName);
    if (found == graph.end()) return "";
    for (const std::string& held : found->second)
        if (std::vector<std::string> loop = LoopThrough(graph, newName, held); !loop.empty())
            return LoopText(loop);
    return "";
}

std::string LoopRefusal(const Project& project, const std::string& name) {
    return RenameLoopRefusal(project, name, name);
}

}  // namespace QN::Designer
