#include <string>
#include <vector>

#include "designer/model/instance_symbol.h"
#include "designer/model/module_class.h"
#include "designer/model/module_lookup.h"
#include "designer/model/shapes.h"

namespace QN::Designer {

namespace {

// These lookups are the exact inverse of the symbol's layout.
using symbol::kFirstRow;
using symbol::kLeftColumn;
using symbol::kRightColumn;
using symbol::kRowPitch;

// The row of p in the given column, or -1 when p is on no row of it. Wide arithmetic, so that
// coordinates near the ends of int cannot overflow.
long long PinRow(const IPoint& origin, int column, const IPoint& p) {
    if (static_cast<long long>(p.x) != static_cast<long long>(origin.x) + column) return -1;
    const long long dy = static_cast<long long>(p.y) - origin.y;
    if (dy < kFirstRow || dy % kRowPitch != 0) return -1;
    return (dy - kFirstRow) / kRowPitch;
}

template <typename Port>
PortBase* PortAtRow(std::vector<Port>& ports, long long row) {
    if (row < 0 || row >= static_cast<long long>(ports.size())) return nullptr;
    return &ports[static_cast<std::size_t>(row)];
}

// The k-th generic port, in list order, on one side of the module's symbol centre.
PortBase* GenericPortOnSide(Module& m, long long k, bool rightSide) {
    if (k < 0) return nullptr;
    for (GPort& port : m.gPorts) {
        if (symbol::OnLeft(port, m.symbolCentreX) == rightSide) continue;
        if (k-- == 0) return &port;
    }
    return nullptr;
}

PortBase* InPin(Module& m, const IPoint& origin, const IPoint& p) {
    return PortAtRow(m.inPorts, PinRow(origin, kLeftColumn, p));
}

PortBase* OutPin(Module& m, const IPoint& origin, const IPoint& p) {
    return PortAtRow(m.outPorts, PinRow(origin, kRightColumn, p));
}

// Generic ports follow the input ports on the left and the output ports on the right.
PortBase* GPortPin(Module& m, const IPoint& origin, const IPoint& p) {
    const long long nG = static_cast<long long>(m.gPorts.size());
    const long long left = PinRow(origin, kLeftColumn, p);
    if (left >= 0) {
        const long long k = left - static_cast<long long>(m.inPorts.size());
        return k < nG ? GenericPortOnSide(m, k, false) : nullptr;
    }
    const long long right = PinRow(origin, kRightColumn, p);
    if (right >= 0) {
        const long long k = right - static_cast<long long>(m.outPorts.size());
        return k < nG ? GenericPortOnSide(m, k, true) : nullptr;
    }
    return nullptr;
}

PortBase* AnyPin(Module& m, const IPoint& origin, const IPoint& p) {
    if (PortBase* port = InPin(m, origin, p)) return port;
    if (PortBase* port = OutPin(m, origin, p)) return port;
    return GPortPin(m, origin, p);
}

IRect SymbolRect(const Module& m, const IPoint& origin) {
    return IRect(origin, origin + m.symbolSize, true);
}

void FillIfEmpty(std::string& field, const std::string& value) {
    if (field.empty()) field = value;
}

}  // namespace

Module* Instance::GetModule() const { return FindProjectModule(moduleName); }

IRect Instance::GetRect() const {
    const Module* m = GetModule();
    if (m == nullptr) return IRect();
    return SymbolRect(*m, position);
}

bool Instance::IsTemplate() const {
    const Module* m = GetModule();
    return m != nullptr && !m->templateParameters.empty();
}

bool Instance::HasPorts() const {
    const Module* m = GetModule();
    return m != nullptr && !(m->inPorts.empty() && m->outPorts.empty() && m->gPorts.empty());
}

PortBase* Instance::FindInPin(const IPoint& p) const {
    Module* m = GetModule();
    return m != nullptr ? InPin(*m, position, p) : nullptr;
}

PortBase* Instance::FindOutPin(const IPoint& p) const {
    Module* m = GetModule();
    return m != nullptr ? OutPin(*m, position, p) : nullptr;
}

PortBase* Instance::FindGPortPin(const IPoint& p) const {
    Module* m = GetModule();
    return m != nullptr ? GPortPin(*m, position, p) : nullptr;
}

PortBase* Instance::FindPin(const IPoint& p) const {
    Module* m = GetModule();
    return m != nullptr ? AnyPin(*m, position, p) : nullptr;
}

void Instance::RenameNet(const std::string& oldName, const std::string& newName) {
    // Copies first: the caller may pass a name held by one of the entries being changed.
    const std::string from = oldName;
    const std::string to = newName;
    for (auto& entry : portMap)
        if (entry.second == from) entry.second = to;
}

void Instance::Connect(Wire& wire) {
    Module* m = GetModule();
    if (m == nullptr) return;
    if (!SymbolRect(*m, position).Overlaps(wire.rect)) return;
    for (const IPoint& point : wire.points) {
        const PortBase* port = AnyPin(*m, position, point);
        if (port == nullptr) continue;
        portMap[port->name] = wire.name;
        FillIfEmpty(wire.dataType, port->dataType);
        FillIfEmpty(wire.initialValue, port->defaultValue);
        FillIfEmpty(wire.eventType, port->eventType);
        FillIfEmpty(wire.signalCondition, port->signalCondition);
    }
}

}  // namespace QN::Designer
