/*
 * Resolves a property page's target from the project tree's selection: the module by node text or
 * grandparent, and an element by its index walked across the containers that share one tree
 * folder. MoveElementOfPage builds on these lookups. PortConnectionRows renders each port of an
 * instantiated module with the wire it is mapped to in the current module.
 */
#include "designer/ui/logic/property_edit_targets.h"

#include <sstream>
#include <stdexcept>

#include "designer/project/orn_project.h"

namespace QN::ui {

namespace {

// Checked access: index 3 in a list of 3 wires throws "No wire at position 3 of the module's 3".
template <typename T>
T& ElementAt(std::vector<T>& list, std::size_t index, const char* kind) {
    if (index >= list.size())
        throw std::out_of_range(std::string("No ") + kind + " at position " +
                                std::to_string(index) + " of the module's " +
                                std::to_string(list.size()));
    return list[index];
}

// Builds a port's key text: an input port "clk" of data type "int" with event type "E" gives
// "InPort<int, E> clk".
std::string PortKey(const char* kind, const PortBase& port, bool withTail) {
    std::string key = std::string(kind) + "<" + port.dataType;
    if (withTail) {
        // A condition with no event type still gets "ORN::Event" as the event argument, so the
        // condition always follows an event type.
        if (!port.eventType.empty()) key += ", " + port.eventType;
        else if (!port.signalCondition.empty()) key += ", ORN::Event";
        if (!port.signalCondition.empty()) key += ", " + port.signalCondition;
    }
    return key + "> " + port.name;
}

std::string Connection(const Module& current, const Instance& instance, const PortBase& port) {
    const auto entry = instance.portMap.find(port.name);
    // An unmapped port shows "not connected"; a mapping to a wire the module lacks shows empty
    // text.
    if (entry == instance.portMap.end()) return "not connected";
    const Wire* wire = current.FindWire(entry->second);
    if (wire == nullptr) return std::string();
    // Connectors show only their name; other wires show the declaration their WriteDeclaration
    // writes.
    if (wire->type == Designer::WireType::Connector) return wire->name;
    std::ostringstream declaration;
    wire->WriteDeclaration(declaration);
    return declaration.str();
}

}  // namespace

std::optional<std::string> EditedModule(const std::string& title, const TreeSelection& node) {
    if (!node.selected || title == "Project Properties" || title == "Designer Properties")
        return std::nullopt;
    // On the module page the node is the module itself; on an element page the module is the
    // node's grandparent, which may be absent.
    if (title == "Module Properties") return node.text;
    return node.grandparent;
}

Editor::ModulesReach EditReach(const std::string& title, const TreeSelection& node) {
    if (title == "Project Properties") return Editor::ModulesReach::All();
    std::optional<std::string> module = EditedModule(title, node);
    if (!module) return Editor::ModulesReach::Of({});
    return Editor::ModulesReach::Of({std::move(*module)});
}

Module* ModuleOfElementNode(Project& project, const TreeSelection& node) {
    if (!node.selected || !node.grandparent) return nullptr;
    return project.FindModule(*node.grandparent);
}

PortBase* PortAtNode(Module& module, std::size_t index) {
    // Ports are counted across inputs, outputs and generic ports: with 2 inputs and 3 outputs,
    // index 4 is outPorts[2] and index 5 is gPorts[0].
    if (index < module.inPorts.size()) return &module.inPorts[index];
    index -= module.inPorts.size();
    if (index < module.outPorts.size()) return &module.outPorts[index];
    index -= module.outPorts.size();
    if (index < module.gPorts.size()) return &module.gPorts[index];
    return nullptr;
}

Instance& InstanceAtNode(Module& module, std::size_t index) {
    return ElementAt(module.instances, index, "instance");
}

Wire& WireAtNode(Module& module, std::size_t index) {
    return ElementAt(module.wires, index, "wire");
}

EHandler& HandlerAtNode(Module& module, std::size_t index) {
    return ElementAt(module.handlers, index, "event handler");
}

Function* FunctionAtNode(Module& module, std::size_t index) {
    // Indices below the handler count belong to handlers, so they give null rather than a
    // function.
    if (index < module.handlers.size()) return nullptr;
    index -= module.handlers.size();
    return index < module.functions.size() ? &module.functions[index] : nullptr;
}

Text* TextAtNode(Module& module, std::size_t index) {
    return index < module.texts.size() ? &module.texts[index] : nullptr;
}

bool MoveElementOfPage(Module& module, const std::string& title, std::size_t index,
                       const IPoint& point) {
    IPoint* target = nullptr;
    if (title == "Port Properties") {
        if (PortBase* port = PortAtNode(module, index)) target = &port->position;
    } else if (title == "Instance Properties") {
        target = &InstanceAtNode(module, index).position;
    } else if (title == "Wire Properties") {
        target = &WireAtNode(module, index).labelPosition;
    } else if (title == "Handler Properties") {
        target = &HandlerAtNode(module, index).position;
    } else if (title == "Function Properties") {
        if (Function* function = FunctionAtNode(module, index)) target = &function->position;
    } else if (title == "Text Properties") {
        if (Text* text = TextAtNode(module, index)) target = &text->position;
    }
    // An unknown title or a missing port, function or text leaves target null; an unchanged point
    // also reports false.
    if (target == nullptr || *target == point) return false;
    *target = point;
    return true;
}

std::vector<std::string> PortConnectionRows(const Module& current, const Instance& instance,
                                            const Module& instantiated) {
    std::vector<std::string> rows;
    // Input and output keys carry the event and condition tail; generic ports show only data type
    // and name.
    for (const Designer::InPort& port : instantiated.inPorts)
        rows.push_back(PortKey("InPort", port, true) + "=" + Connection(current, instance, port));
    for (const Designer::OutPort& port : instantiated.outPorts)
        rows.push_back(PortKey("OutPort", port, true) + "=" + Connection(current, instance, port));
    for (const Designer::GPort& port : instantiated.gPorts)
        rows.push_back(PortKey("Port", port, false) + "=" + Connection(current, instance, port));
    return rows;
}

}  // namespace QN::ui
