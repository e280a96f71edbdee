/*
 * Checks a project's instances against the modules they show, and finds modules that hold
 * themselves. For each instance the unresolved references are a missing or unread module, missing
 * template arguments, map entries that name a port or net which does not exist, and pins that the
 * drawing wires to a net other than the mapped one. Loops are found on a graph of each module's
 * held module names, taken as the project stands or as it would stand after a rename, by walking
 * from the held module back to the holder.
 */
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

// graph[...] gives every module an entry, even one holding no instance. Without oldName nothing is
// retargeted, and with oldName equal to newName the graph is the same as without.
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
    // A depth-first walk: path is the chain so far, and next holds, for each module on it, the
    // index of the held module to try next. seen is never cleared on the way back, so each module
    // is entered at most once, and the chain found is the first in instance order, not the
    // shortest. A name the graph lacks is a dead end.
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
    // With A holding B, B holding C and C holding A, Chain from B to A gives B, C, A and the loop
    // is A, B, C, A. An instance of holder in itself gives the chain holder alone, and the loop
    // holder, holder.
    std::vector<std::string> chain = Chain(graph, held, holder);
    if (chain.empty()) return {};
    chain.insert(chain.begin(), holder);
    return chain;
}

// The loop A, B, C, A reads "A holds B, B holds C, C holds A". An empty loop gives an empty text,
// which the refusals below return as no refusal.
std::string LoopText(const std::vector<std::string>& loop) {
    if (loop.empty()) return "";
    std::string text = "A module cannot hold itself, directly or through another: ";
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        text += (i == 0 ? "" : ", ") + loop[i] + " holds " + loop[i + 1];
    return text;
}

}  // namespace

namespace {

// True for empty text as well, since it then has no character that is not blank.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The pins a wire of holder lies on whose map entry is not that wire's net: the drawing connects
// them, the code would leave them open (or on another net). Each port once, in wire order, and
// none already named (a pin on a net the holder lacks).
void DrawnButNotMapped(const Module& holder, const Instance& instance,
                       const UnresolvedReference& head, std::set<std::string> named,
                       std::vector<UnresolvedReference>& found) {
    // named arrives by value, so the ports added here stay local. A wire whose rect misses the
    // symbol is passed over before its points are tested. A port mapped to this wire passes only
    // for this wire: a second wire of another name on the same pin is reported.
    const IRect symbol = instance.GetRect();
    for (const Wire& wire : holder.wires) {
        if (!symbol.Overlaps(wire.rect)) continue;
        for (const IPoint& point : wire.points) {
            const PortBase* port = instance.FindPin(point);
            if (port == nullptr || named.count(port->name) != 0) continue;
            const auto mapped = instance.portMap.find(port->name);
            if (mapped != instance.portMap.end() && mapped->second == wire.name) continue;
            named.insert(port->name);
            UnresolvedReference pin = head;
            pin.kind = UnresolvedReference::Kind::Drawn;
            pin.text = "instance " + instance.name + " maps " + port->name + " to " +
                       (mapped == instance.portMap.end() ? "no net" : mapped->second) +
                       ", while the drawing connects it to " + wire.name;
            found.push_back(std::move(pin));
        }
    }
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
        // A module in gone counts as missing even while the project still has it (ModulesHolding
        // relies on this), and such a module is never called unread.
        const bool isGone = gone.count(instance.moduleName) != 0;
        if (isGone || project.FindModule(instance.moduleName) == nullptr) {
            UnresolvedReference missing = head;
            // Named as the tree names it.
            missing.text = !isGone && project.ListsUnreadModule(instance.moduleName)
                               ? "instance " + instance.name + " shows " + instance.moduleName +
                                     " (unread), which the project lists but could not read"
                               : "instance " + instance.name + " shows " + instance.moduleName +
                                     ", which the project does not have";
            found.push_back(std::move(missing));
            // With no module to compare against, neither the arguments nor the pins of this
            // instance are checked.
            continue;
        }
        const Module& shown = *project.FindModule(instance.moduleName);
        if (!shown.templateParameters.empty() && Blank(instance.templateArgs)) {
            UnresolvedReference arguments = head;
            arguments.kind = UnresolvedReference::Kind::Arguments;
            arguments.text =
                "instance " + instance.name + " gives " + shown.name + " no template arguments";
            found.push_back(std::move(arguments));
        }
        // Ports reported here go into named, so the drawing check does not report them a second
        // time. A port that shown has, mapped to a wire or port of holder, passes.
        std::set<std::string> named;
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
            named.insert(port);
            found.push_back(std::move(pin));
        }
        DrawnButNotMapped(holder, instance, head, std::move(named), found);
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
    // Treating name as gone turns every instance of it into a Module reference. Those are kept,
    // each holder once, in project order; name's own module is not checked as a holder.
    for (const UnresolvedReference& reference :
         UnresolvedInstancesAndPins(project, std::set<std::string>{name}))
        if (reference.kind == UnresolvedReference::Kind::Module && reference.module == name &&
            std::find(holders.begin(), holders.end(), reference.holder) == holders.end())
            holders.push_back(reference.holder);
    return holders;
}

std::vector<std::string> InstanceLoops(const Project& project) {
    // Each module not yet in a reported loop tries its held modules in instance order and reports
    // the first loop found. Its members are then skipped, so A, B, C, A is reported once, from A.
    const InstanceGraph graph = GraphOf(project);
    std::vector<std::string> texts;
    std::set<std::string> inLoop;
    for (const Module& m : project.modules) {
        if (inLoop.count(m.name) != 0) continue;
        const auto found = graph.find(m.name);
        if (found == graph.end()) continue;
        for (const std::string& held : found->second) {
            std::vector<std::string> loop = LoopThrough(graph, m.name, held);
            if (loop.empty()) continue;
            inLoop.insert(loop.begin(), loop.end());
            texts.push_back(LoopText(loop));
            break;
        }
    }
    return texts;
}

std::string InstanceLoopRefusal(const Project& project, const std::string& holder,
                                const std::string& held) {
    // held need not be in holder yet: the loop is the one that an instance of held in holder would
    // close on the graph as it stands.
    return LoopText(LoopThrough(GraphOf(project), holder, held));
}

std::string RenameLoopRefusal(const Project& project, const std::string& oldName,
                              const std::string& newName) {
    // Counter holding an instance of Adder, which the project lacks, keeps that instance when
    // renamed to Adder, so the graph has Adder holding Adder. Without a module named oldName or
    // newName, there is no entry and no refusal.
    const InstanceGraph graph = GraphOf(project, oldName, newName);
    const auto found = graph.find(newName);
    if (found == graph.end()) return "";
    for (const std::string& held : found->second)
        if (std::vector<std::string> loop = LoopThrough(graph, newName, held); !loop.empty())
            return LoopText(loop);
    return "";
}

std::string LoopRefusal(const Project& project, const std::string& name) {
    // With both names the same, the graph is the project's as it stands, so this gives the first
    // loop through name, or an empty text.
    return RenameLoopRefusal(project, name, name);
}

}  // namespace QN::Designer
