#include <string>

#include "designer/model/module_class.h"

namespace QN::Designer {

namespace {

// prefix + N for the smallest N from 1 that taken() rejects.
template <typename Taken>
std::string FreeName(const std::string& prefix, Taken taken) {
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

// Appends a copy of element and returns the stored copy. The argument may live in the same
// vector, so it is not touched once the vector may have grown.
template <typename Element>
Element& AppendCopy(std::vector<Element>& elements, const Element& element) {
    elements.push_back(element);
    return elements.back();
}

template <typename Element>
std::ptrdiff_t IndexOf(const std::vector<Element>& elements, const Shape* shape) {
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (static_cast<const Shape*>(&elements[i]) == shape) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

}  // namespace

Shape* Module::AddCopy(const Shape* shape, bool rename) {
    auto portTaken = [this](const std::string& n) { return FindPort(n) != nullptr; };
    // Handlers and functions both become member functions: one name space for the two.
    auto memberTaken = [this](const std::string& n) {
        return FindHandler(n) != nullptr || FindFunction(n) != nullptr;
    };

    if (shape == nullptr) return nullptr;
    switch (shape->Kind()) {
        case ShapeKind::InPort: {
            InPort& copy = AppendCopy(inPorts, static_cast<const InPort&>(*shape));
            if (rename) copy.name = FreeName("in", portTaken);
            return &copy;
        }
        case ShapeKind::OutPort: {
            OutPort& copy = AppendCopy(outPorts, static_cast<const OutPort&>(*shape));
            if (rename) copy.name = FreeName("out", portTaken);
            return &copy;
        }
        case ShapeKind::GPort: {
            GPort& copy = AppendCopy(gPorts, static_cast<const GPort&>(*shape));
            if (rename) copy.name = FreeName("port", portTaken);
            return &copy;
        }
        case ShapeKind::Wire: {
            Wire& copy = AppendCopy(wires, static_cast<const Wire&>(*shape));
            if (rename)
                copy.name =
                    FreeName("w", [this](const std::string& n) { return FindWire(n) != nullptr; });
            return &copy;
        }
        case ShapeKind::Instance: {
            Instance& copy = AppendCopy(instances, static_cast<const Instance&>(*shape));
            if (rename)
                copy.name = FreeName(
                    "i", [this](const std::string& n) { return FindInstance(n) != nullptr; });
            return &copy;
        }
        case ShapeKind::Handler: {
            EHandler& copy = AppendCopy(handlers, static_cast<const EHandler&>(*shape));
            if (rename) copy.name = FreeName("fun", memberTaken);
            return &copy;
        }
        case ShapeKind::Function: {
            Function& copy = AppendCopy(functions, static_cast<const Function&>(*shape));
            if (rename) copy.name = FreeName("fun", memberTaken);
            return &copy;
        }
        case ShapeKind::Text: return &AppendCopy(texts, static_cast<const Text&>(*shape));
        case ShapeKind::PlainPort: break;
    }
    return nullptr;
}

void Module::RemoveTrigger(const std::string& n) {
    const std::string trigger = n;  // n may belong to an element about to be erased
    for (EHandler& h : handlers) h.RemoveTrigger(trigger);
}

// The element is found by its address in the vector of its kind, so a pointer to anything else
// (an entry of prints, another module's element, a free copy) changes nothing. The refresh runs
// in every case.
void Module::Remove(Shape* shape) {
    auto eraseWithTrigger = [&](auto& ports) {
        const std::ptrdiff_t i = IndexOf(ports, shape);
        if (i < 0) return;
        RemoveTrigger(ports[static_cast<std::size_t>(i)].name);
        ports.erase(ports.begin() + i);
    };
    auto eraseOnly = [&](auto& elements) {
        const std::ptrdiff_t i = IndexOf(elements, shape);
        if (i >= 0) elements.erase(elements.begin() + i);
    };

    switch (shape == nullptr ? ShapeKind::PlainPort : shape->Kind()) {
        case ShapeKind::InPort: eraseWithTrigger(inPorts); break;
        case ShapeKind::OutPort: eraseWithTrigger(outPorts); break;
        case ShapeKind::GPort: eraseWithTrigger(gPorts); break;
        // Taken out even when other wires of the net remain.
        case ShapeKind::Wire: eraseWithTrigger(wires); break;
        case ShapeKind::Instance: eraseOnly(instances); break;
        case ShapeKind::Handler: eraseOnly(handlers); break;
        case ShapeKind::Function: eraseOnly(functions); break;
        case ShapeKind::Text: eraseOnly(texts); break;
        case ShapeKind::PlainPort: break;
    }
    Refresh();
}

}  // namespace QN::Designer
