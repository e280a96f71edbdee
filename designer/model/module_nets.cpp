// Nets have no record of their own: a net is the set of wires that bear one name. Which wires
// belong together, which nets attach to the module's ports and which nets reach an instance's
// pins all follow from where points lie, and the three steps below recompute them after every
// change: JoinNets merges touching nets by renaming, ConnectPorts makes the nets on a port that
// port's connectors, ConnectInstances rebuilds every instance's port map. They never split a net.

#include "designer/model/module_class.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "designer/model/instance_symbol.h"
#include "designer/model/net_reach.h"
#include "designer/model/wire_index.h"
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

// A wire's junctions are emptied at the start of its own turn, not all up front: afterwards a
// wire holds exactly the points of later wires that lie on it. The net that survives a join is
// that of the wire whose point lies on the other, in walk order; a later wire may rename it again.
void JoinNetsOver(Module& m, const WireIndex& index, const std::vector<std::size_t>& walk) {
    std::vector<Wire>& wires = m.wires;
    std::vector<std::size_t> across;
    for (const std::size_t w : walk) {
        wires[w].junctions.clear();
        for (std::size_t i = 0; i < wires[w].points.size(); ++i) {
            const IPoint point = wires[w].points[i];
            index.Across(point, across);
            for (const std::size_t x : across) {
                if (x == w || !wires[x].HitTest(point)) continue;
                wires[x].AddJunction(point);
                if (wires[x].name != wires[w].name) {
                    // Copies: both names live in wires that the renames below rewrite.
                    const std::string oldName = wires[x].name;
                    const std::string newName = wires[w].name;
                    if (m.FindPort(oldName) != nullptr) {
                        RenameNetWiring(m, oldName, newName);
                    } else {
                        m.RenameNet(oldName, newName);
                    }
                }
                wires[x].CopyNetProperties(wires[w]);
            }
        }
    }
}

// The connector type is derived: it is reset on every wire first, then given again to the nets
// that still reach a port. When several wires of a net reach ports, the last one decides.
void ConnectPortsOver(Module& m, const WireIndex& index, const std::vector<std::size_t>& walk) {
    std::vector<Wire>& wires = m.wires;
    std::vector<char> walked(wires.size(), 0);
    for (const std::size_t w : walk) {
        walked[w] = 1;
        if (wires[w].type == WireType::Connector) wires[w].type = WireType::Signal;
    }
    // Each wire's first port, in the order input, output, generic ports, found from the ports.
    std::vector<const PortBase*> firstPort(wires.size(), nullptr);
    std::vector<std::size_t> across;
    const auto find = [&](const PortBase& port) {
        index.Across(port.position, across);
        for (const std::size_t w : across) {
            if (walked[w] && firstPort[w] == nullptr && wires[w].HitTest(port.position))
                firstPort[w] = &port;
        }
    };
    for (const InPort& port : m.inPorts) find(port);
    for (const OutPort& port : m.outPorts) find(port);
    for (const GPort& port : m.gPorts) find(port);
    for (const std::size_t w : walk) {
        if (firstPort[w] != nullptr) m.AssignNetToPort(wires[w].name, *firstPort[w]);
    }
}

// A wire reaches a pin only with a point in one of the symbol's two pin columns.
void ConnectInstancesOver(Module& m, const WireIndex& index, const std::vector<std::size_t>& walk) {
    std::vector<std::size_t> reaching;
    for (const std::size_t i : walk) {
        Instance& instance = m.instances[i];
        instance.portMap.clear();
        if (instance.GetModule() == nullptr) continue;
        const long long x = instance.position.x;
        index.WithPointAtX(x + symbol::kLeftColumn, x + symbol::kRightColumn, reaching);
        for (const std::size_t w : reaching) instance.Connect(m.wires[w]);
    }
}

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

DerivedNets DerivedOf(const Module& m, const NetReach& reach) {
    DerivedNets derived;
    derived.wires.reserve(reach.wires.size());
    for (const std::size_t w : reach.wires) {
        const Wire& wire = m.wires[w];
        derived.wires.push_back({wire.name, wire.dataType, wire.initialValue, wire.eventType,
                                 wire.signalCondition, wire.type, wire.junctions});
    }
    derived.pins.reserve(reach.instances.size());
    for (const std::size_t i : reach.instances) derived.pins.push_back(m.instances[i].portMap);
    return derived;
}

}  // namespace

void Module::JoinNets() { JoinNetsOver(*this, WireIndex(wires), WholeReach(*this).wires); }

void Module::ConnectPorts() { ConnectPortsOver(*this, WireIndex(wires), WholeReach(*this).wires); }

void Module::AssignNetToPort(std::string netName, const PortBase& port) {
    for (Wire& wire : wires) {
        if (wire.name != netName) continue;
        wire.name = port.name;
        wire.dataType = port.dataType;
        wire.type = WireType::Connector;
    }
}

void Module::ConnectInstances() {
    ConnectInstancesOver(*this, WireIndex(wires), WholeReach(*this).instances);
}

bool Module::SettleNets() { return Designer::SettleNets(*this, WholeReach(*this)); }

bool SettleNets(Module& m, const NetReach& reach) {
    if (reach.wireCount != m.wires.size() || reach.instanceCount != m.instances.size())
        return m.SettleNets();
    // The holders' pins read this module's symbol, which its ports' places give: a port moved
    // across the centre moves a generic pin to the other column. The file keeps no centre, so an
    // open derives it anew; a stale one here would give the holders pins no open gives back.
    const IPoint symbolWas = m.symbolSize;
    const std::int32_t centreWas = m.symbolCentreX;
    m.UpdateSymbolSize();
    const bool symbolChanged = !(m.symbolSize == symbolWas) || m.symbolCentreX != centreWas;
    // The steps change names, values and junctions, never a point: one index serves every run.
    const WireIndex index(m.wires);
    // Two runs settle every drawing met so far; the bound only keeps a drawing whose joins
    // chase each other from looping.
    const DerivedNets was = DerivedOf(m, reach);
    DerivedNets before = was;
    for (int run = 0; run < 8; ++run) {
        JoinNetsOver(m, index, reach.wires);
        ConnectPortsOver(m, index, reach.wires);
        ConnectInstancesOver(m, index, reach.instances);
        DerivedNets after = DerivedOf(m, reach);
        if (after == before) break;
        before = std::move(after);
    }
    return symbolChanged || !(before == was);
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
