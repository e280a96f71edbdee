// Nets have no record of their own: a net is the set of wires that bear one name. Which wires
// belong together, which nets attach to the module's ports and which nets reach an instance's
// pins all follow from where points lie, and the three steps below recompute them after every
// change: JoinNets merges touching nets by renaming, ConnectPorts makes the nets on a port that
// port's connectors, ConnectInstances rebuilds every instance's port map. They never split a net.

#include "designer/model/module_class.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "util/strings.h"

namespace QN::Designer {

namespace {

// The net named oldName takes newName on its wires and in the instances' port maps only. A net
// that bears a port's name is that port's connector: ConnectPorts renames its wires back at once,
// so renaming triggers and user code here would turn the user's "in1" into "w1" for good.
void RenameNetWiring(Module& module, const std::string& oldName, const std::string& newName) {
    for (Wire& wire : module.wires) {
        if (wire.name == oldName) wire.name = newName;
    }
    for (Instance& instance : module.instances) instance.RenameNet(oldName, newName);
}

std::string FreeWireName(const Module& module) {
    for (int n = 1;; ++n) {
        std::string candidate = "w";
        candidate += std::to_string(n);
        if (module.FindWire(candidate) == nullptr) return candidate;
    }
}

// Only the first port on a wire counts: input ports, then output, then generic ports.
const PortBase* FirstPortOn(const Wire& wire, const Module& module) {
    for (const InPort& port : module.inPorts) {
        if (wire.HitTest(port.position)) return &port;
    }
    for (const OutPort& port : module.outPorts) {
        if (wire.HitTest(port.position)) return &port;
    }
    for (const GPort& port : module.gPorts) {
        if (wire.HitTest(port.position)) return &port;
    }
    return nullptr;
}

}  // namespace

// A wire's junctions are emptied at the start of its own turn, not all up front: afterwards a
// wire holds exactly the points of later wires that lie on it. The net that survives a join is
// that of the wire whose point lies on the other, in walk order; a later wire may rename it again.
void Module::JoinNets() {
    for (std::size_t w = 0; w < wires.size(); ++w) {
        wires[w].junctions.clear();
        for (std::size_t i = 0; i < wires[w].points.size(); ++i) {
            const IPoint point = wires[w].points[i];
            for (std::size_t x = 0; x < wires.size(); ++x) {
                if (x == w || !wires[x].HitTest(point)) continue;
                wires[x].AddJunction(point);
                // Copies: both names live in wires that the renames below rewrite.
                const std::string oldName = wires[x].name;
                const std::string newName = wires[w].name;
                if (FindPort(oldName) != nullptr) {
                    RenameNetWiring(*this, oldName, newName);
                } else {
                    RenameNet(oldName, newName);
                }
                wires[x].CopyNetProperties(wires[w]);
            }
        }
    }
}

// The connector type is derived: it is reset on every wire first, then given again to the nets
// that still reach a port. When several wires of a net reach ports, the last one decides.
void Module::ConnectPorts() {
    for (Wire& wire : wires) {
        if (wire.type == WireType::Connector) wire.type = WireType::Signal;
    }
    for (std::size_t w = 0; w < wires.size(); ++w) {
        if (const PortBase* port = FirstPortOn(wires[w], *this)) {
            AssignNetToPort(wires[w].name, *port);
        }
    }
}

void Module::AssignNetToPort(std::string netName, const PortBase& port) {
    for (Wire& wire : wires) {
        if (wire.name != netName) continue;
        wire.name = port.name;
        wire.dataType = port.dataType;
        wire.type = WireType::Connector;
    }
}

namespace {

// What the net steps derive: every wire's net and values, and every instance's pins.
struct DerivedNets {
    struct Net {
        std::string name, dataType, initialValue, eventType, signalCondition;
        WireType type;
        IPolyline junctions;
        bool operator==(const Net&) const = default;
    };
    std::vector<Net> wires;
    std::vector<std::map<std::string, std::string>> pins;
    bool operator==(const DerivedNets&) const = default;
};

DerivedNets DerivedOf(const Module& m) {
    DerivedNets derived;
    derived.wires.reserve(m.wires.size());
    for (const Wire& w : m.wires)
        derived.wires.push_back({w.name, w.dataType, w.initialValue, w.eventType, w.signalCondition,
                                 w.type, w.junctions});
    derived.pins.reserve(m.instances.size());
    for (const Instance& i : m.instances) derived.pins.push_back(i.portMap);
    return derived;
}

}  // namespace

bool Module::SettleNets() {
    // Two runs settle every drawing met so far; the bound only keeps a drawing whose joins
    // chase each other from looping.
    const DerivedNets was = DerivedOf(*this);
    DerivedNets before = was;
    for (int run = 0; run < 8; ++run) {
        JoinNets();
        ConnectPorts();
        ConnectInstances();
        DerivedNets after = DerivedOf(*this);
        if (after == before) break;
        before = std::move(after);
    }
    return !(before == was);
}

void Module::ConnectInstances() {
    for (Instance& instance : instances) {
        instance.portMap.clear();
        for (Wire& wire : wires) instance.Connect(wire);
    }
}

Wire* Module::AddWire(const IPolyline& points) {
    if (points.size() < 2) return nullptr;
    const Wire* existing = nullptr;
    for (const IPoint& point : points) {
        existing = FindWireAt(point);
        if (existing != nullptr) break;
    }
    // Built completely before the append, which may move the wire that existing points to.
    Wire wire(existing != nullptr ? existing->name : FreeWireName(*this), points);
    if (existing != nullptr) wire.CopyNetProperties(*existing);
    wires.push_back(std::move(wire));
    Refresh();
    return &wires.back();
}

void Module::RenameNet(std::string oldName, const std::string& newName) {
    if (oldName == newName) return;
    RenameNetWiring(*this, oldName, newName);
    for (EHandler& handler : handlers) handler.RenameTrigger(oldName, newName);
    ReplaceInUserCode(oldName, newName);
}

void Module::ReplaceInUserCode(const std::string& from, const std::string& to) {
    util::ReplaceAll(headerUserCode, from, to, true);
    util::ReplaceAll(sourceUserCode, from, to, true);
}

void Module::RenamePort(std::string oldName, const std::string& newName) {
    if (oldName == newName) return;
    PortBase* port = FindPort(oldName);
    if (port == nullptr) return;
    port->name = newName;
    RenameNet(oldName, newName);
}

void Module::SetPortDataType(const std::string& portName, const std::string& dataType) {
    PortBase* port = FindPort(portName);
    if (port == nullptr) return;
    port->dataType = dataType;
    for (std::size_t w = 0; w < wires.size(); ++w) {
        if (wires[w].HitTest(port->position)) AssignNetToPort(wires[w].name, *port);
    }
}

namespace {

template <typename Field, typename Value>
void SetOnNet(std::vector<Wire>& wires, const std::string& netName, Field field,
              const Value& value) {
    for (Wire& wire : wires) {
        if (wire.name == netName) wire.*field = value;
    }
}

}  // namespace

void Module::SetNetDataType(const std::string& netName, const std::string& value) {
    SetOnNet(wires, netName, &Wire::dataType, value);
}

void Module::SetNetInitialValue(const std::string& netName, const std::string& value) {
    SetOnNet(wires, netName, &Wire::initialValue, value);
}

void Module::SetNetEventType(const std::string& netName, const std::string& value) {
    SetOnNet(wires, netName, &Wire::eventType, value);
}

void Module::SetNetSignalCondition(const std::string& netName, const std::string& value) {
    SetOnNet(wires, netName, &Wire::signalCondition, value);
}

void Module::SetNetType(const std::string& netName, WireType wireType) {
    SetOnNet(wires, netName, &Wire::type, wireType);
}

}  // namespace QN::Designer
