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

// The instances' pins from the drawing: the wires' nets on the symbols' pins as they lie now.
bool Reconnect(Module& m) {
    const PinMaps before = PinMapsOf(m);
    const IRect bounds = m.bounds;
    m.UpdateBounds();
    m.ConnectInstances();
    return PinMapsOf(m) != before || !(m.bounds == bounds);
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

std::vector<std::string> FollowInterface(Project& project, const std::string& module) {
    std::vector<std::string> followed;
    for (Module& m : project.modules) {
        if (IsPackageModule(m.name) || !HoldsInstanceOf(m, module)) continue;
        Reconnect(m);
        followed.push_back(m.name);
    }
    return followed;
}

bool FollowStalePins(Module& module) {
    const bool stale =
        std::any_of(module.instances.begin(), module.instances.end(), [&](const Instance& i) {
            const Module* shown = i.GetModule();
            if (shown == nullptr) return false;
            return std::any_of(i.portMap.begin(), i.portMap.end(), [&](const auto& entry) {
                return shown->FindPort(entry.first) == nullptr ||
                       module.FindWire(entry.second) == nullptr;
            });
        });
    return stale && Reconnect(module);
}

}  // namespace QN::Designer
