/*
 * Implements the module's lookups by name, by point and by rectangle, the adds that run no refresh
 * step, and the list of trigger names. Each search walks the element vectors in a fixed order
 * through small helper templates. Each hands out raw pointers into those vectors, so a push_back
 * that reallocates one leaves them dangling. The const finds reuse the mutable searches, and each
 * constructed module draws a fresh uuid.
 */
#include "designer/model/module_class.h"

#include <set>
#include <type_traits>
#include <utility>

#include "util/identity.h"

namespace QN::Designer {

// std::vector moves its elements on reallocation only when the move constructor cannot throw;
// otherwise it would copy every module, diagrams included.
static_assert(std::is_nothrow_move_constructible_v<Module> &&
                  std::is_nothrow_move_assignable_v<Module>,
              "the project's vector of modules must be able to grow without copying");

namespace {

// Linear scan in vector order: with duplicate names the first wins, and no match or an empty
// vector gives null.
template <typename Element>
Element* FirstNamed(std::vector<Element>& elements, const std::string& name) {
    for (Element& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

// Where several elements hold the point, the earliest in the vector is returned.
template <typename Element>
Element* FirstHit(std::vector<Element>& elements, const IPoint& point) {
    for (Element& e : elements)
        if (e.HitTest(point)) return &e;
    return nullptr;
}

// Appends to out without clearing it, so one list can gather several vectors.
template <typename Element>
void CollectInRect(std::vector<Element>& elements, const IRect& rect, std::vector<Shape*>& out) {
    for (Element& e : elements)
        if (e.IntersectsRect(rect)) out.push_back(&e);
}

template <typename Element>
Element* Append(std::vector<Element>& elements, const Element& element) {
    elements.push_back(element);
    return &elements.back();
}

}  // namespace

// The defaulted copies and moves carry uuid over; only these two constructors draw a new one.
Module::Module() : uuid(util::NewUuid()) {}

Module::Module(const std::string& n) : name(n), uuid(util::NewUuid()) {}

void Module::Swap(Module& other) noexcept {
    // A self-exchange returns at once instead of running three whole-module moves.
    if (this == &other) return;
    std::swap(*this, other);
}

EHandler* Module::AddHandler(const EHandler& handler) { return Append(handlers, handler); }
Function* Module::AddFunction(const Function& function) { return Append(functions, function); }
Text* Module::AddText(const Text& text) { return Append(texts, text); }

PortBase* Module::FindPort(const std::string& n) {
    // An input port hides an output or generic port of the same name, and an output port hides a
    // generic one.
    if (PortBase* p = FirstNamed(inPorts, n)) return p;
    if (PortBase* p = FirstNamed(outPorts, n)) return p;
    return FirstNamed(gPorts, n);
}

// The const finds share the search of the mutable ones; they hand out only const access.
const PortBase* Module::FindPort(const std::string& n) const {
    return const_cast<Module*>(this)->FindPort(n);
}

PortBase* Module::GetPort(const std::string& n) { return FindPort(n); }

Instance* Module::FindInstance(const std::string& n) { return FirstNamed(instances, n); }
const Instance* Module::FindInstance(const std::string& n) const {
    return const_cast<Module*>(this)->FindInstance(n);
}

Wire* Module::FindWire(const std::string& n) { return FirstNamed(wires, n); }
const Wire* Module::FindWire(const std::string& n) const {
    return const_cast<Module*>(this)->FindWire(n);
}

EHandler* Module::FindHandler(const std::string& n) { return FirstNamed(handlers, n); }
const EHandler* Module::FindHandler(const std::string& n) const {
    return const_cast<Module*>(this)->FindHandler(n);
}

Function* Module::FindFunction(const std::string& n) { return FirstNamed(functions, n); }
const Function* Module::FindFunction(const std::string& n) const {
    return const_cast<Module*>(this)->FindFunction(n);
}

PortBase* Module::FindPortAt(const IPoint& point) {
    // Plain equality of position, not HitTest: a point one unit off a port's centre finds nothing.
    for (InPort& p : inPorts)
        if (p.position == point) return &p;
    for (OutPort& p : outPorts)
        if (p.position == point) return &p;
    for (GPort& p : gPorts)
        if (p.position == point) return &p;
    return nullptr;
}

Instance* Module::FindInstanceAt(const IPoint& point) { return FirstHit(instances, point); }
Wire* Module::FindWireAt(const IPoint& point) { return FirstHit(wires, point); }
EHandler* Module::FindHandlerAt(const IPoint& point) { return FirstHit(handlers, point); }
Function* Module::FindFunctionAt(const IPoint& point) { return FirstHit(functions, point); }

std::vector<Shape*> Module::GetShapesInRect(const IRect& rect) {
    std::vector<Shape*> result;
    CollectInRect(inPorts, rect, result);
    CollectInRect(outPorts, rect, result);
    CollectInRect(gPorts, rect, result);
    CollectInRect(instances, rect, result);
    CollectInRect(wires, rect, result);
    CollectInRect(handlers, rect, result);
    CollectInRect(functions, rect, result);
    CollectInRect(texts, rect, result);
    return result;
}

// Port names are not deduplicated; wire names are, through listed. For ports a and b, two wires of
// net n and a connector wire a, the text is " a b n". A module with neither gives the empty
// string.
std::string Module::GetTriggerNames() const {
    std::string text;
    auto append = [&text](const std::string& n) {
        text += ' ';
        text += n;
    };
    for (const InPort& p : inPorts) append(p.name);
    for (const OutPort& p : outPorts) append(p.name);
    for (const GPort& p : gPorts) append(p.name);
    // A connector net bears the name of its port, which is listed already.
    std::set<std::string> listed;
    // insert reports second as true only for a name not yet in listed, so a net drawn as several
    // wires is appended once.
    for (const Wire& w : wires)
        if (w.type != WireType::Connector && listed.insert(w.name).second) append(w.name);
    return text;
}

}  // namespace QN::Designer
