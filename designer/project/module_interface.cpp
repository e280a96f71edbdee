/*
 * Derives a module's interface and makes the modules holding instances of it take their pins again
 * from their drawings. A caller compares InterfaceOf before and after a change. FollowInterface
 * then works through each own holding module: it first carries changed port values onto the wires
 * still carrying the old ones, then lets the module recompute its bounds and settle its nets.
 */
#include "designer/project/module_interface.h"

#include <algorithm>
#include <map>

#include "designer/model/instance_symbol.h"
#include "designer/project/orn_project.h"

namespace QN::Designer {

namespace {

template <typename Port>
std::vector<PinInterface> PinsOf(const std::vector<Port>& ports, bool left, const Module* m) {
    std::vector<PinInterface> pins;
    pins.reserve(ports.size());
    for (const Port& port : ports) {
        // Inputs and outputs take the fixed column passed in. Generic ports, given a module, take
        // theirs from the symbol's centre, so moving the centre changes the interface.
        pins.push_back({port.name, port.dataType, port.defaultValue, port.eventType,
                        port.signalCondition,
                        m != nullptr ? symbol::OnLeft(port, m->symbolCentreX) : left});
    }
    return pins;
}

bool HoldsInstanceOf(const Module& m, const std::string& module) {
    return std::any_of(m.instances.begin(), m.instances.end(),
                       [&](const Instance& i) { return i.moduleName == module; });
}

using PinMaps = std::vector<std::map<std::string, std::string>>;

PinMaps PinMapsOf(const Module& m) {
    PinMaps maps;
    maps.reserve(m.instances.size());
    for (const Instance& i : m.instances) maps.push_back(i.portMap);
    return maps;
}

// The instances' pins from the drawing: the wires' nets on the symbols' pins as they lie now,
// and what the pins hand to the nets.
bool Reconnect(Module& m) {
    const PinMaps before = PinMapsOf(m);
    const IRect bounds = m.bounds;
    m.UpdateBounds();
    m.SettleNets();
    // True when any instance's pin map or the bounds differ after recomputing.
    return PinMapsOf(m) != before || !(m.bounds == bounds);
}

const PinInterface* FindPin(const ModuleInterface& interface, const std::string& port) {
    // Searches inputs, then outputs, then generic ports, so a name found in two lists matches the
    // first.
    for (const auto* pins : {&interface.inPins, &interface.outPins, &interface.gPins})
        for (const PinInterface& pin : *pins)
            if (pin.name == port) return &pin;
    return nullptr;
}

void FollowValue(std::string& net, const std::string& was, const std::string& now) {
    // Example: a port's type goes from int to long. A wire typed int becomes long, a wire typed
    // double keeps double, and nothing changes when the port's value did not change.
    if (was != now && net == was) net = now;
}

// Before the pins are taken again, so that Connect's filling of empty values sees the new ones.
void FollowPortValues(Module& m, const std::string& module, const ModuleInterface& before) {
    for (const Instance& instance : m.instances) {
        if (instance.moduleName != module) continue;
        for (Wire& wire : m.wires) {
            for (const IPoint& point : wire.points) {
                // The port is looked up under its current name in the old interface. A renamed or
                // newly added port finds no earlier values, so its wires are left as they are.
                const PortBase* port = instance.FindPin(point);
                const PinInterface* was = port ? FindPin(before, port->name) : nullptr;
                if (was == nullptr) continue;
                FollowValue(wire.dataType, was->dataType, port->dataType);
                FollowValue(wire.initialValue, was->defaultValue, port->defaultValue);
                FollowValue(wire.eventType, was->eventType, port->eventType);
                FollowValue(wire.signalCondition, was->signalCondition, port->signalCondition);
            }
        }
    }
}

}  // namespace

ModuleInterface InterfaceOf(const Module& module) {
    return {module.name,
            module.templateParameters,
            PinsOf(module.inPorts, true, nullptr),
            PinsOf(module.outPorts, false, nullptr),
            PinsOf(module.gPorts, true, &module),
            module.symbolSize};
}

std::vector<std::string> FollowInterface(Project& project, const std::string& module,
                                         const ModuleInterface* before) {
    std::vector<std::string> followed;
    for (Module& m : project.modules) {
        // Package modules are skipped. A holding module is listed even when reconnecting changes
        // nothing in it.
        if (IsPackageModule(m.name) || !HoldsInstanceOf(m, module)) continue;
        if (before != nullptr) FollowPortValues(m, module, *before);
        Reconnect(m);
        followed.push_back(m.name);
    }
    return followed;
}

// The bounds stay as the image has them: they follow the symbols shown, which FollowInterface
// takes care of when one of those changes.
bool TakePinsFromDrawing(Module& module) { return module.SettleNets(); }

}  // namespace QN::Designer
