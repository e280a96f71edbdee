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

    if (auto* p = dynamic_cast<const InPort*>(shape)) {
        InPort& copy = AppendCopy(inPorts, *p);
        if (rename) copy.name = FreeName("in", portTaken);
        return &copy;
    }
    if (auto* p = dynamic_cast<const OutPort*>(shape)) {
        OutPort& copy = AppendCopy(outPorts, *p);
        if (rename) copy.name = FreeName("out", portTaken);
        return &copy;
    }
    if (auto* p = dynamic_cast<const GPort*>(shape)) {
        GPort& copy = AppendCopy(gPorts, *p);
        if (rename) copy.name = FreeName("port", portTaken);
        return &copy;
    }
    if (auto* w = dynamic_cast<const Wire*>(shape)) {
        Wire& copy = AppendCopy(wires, *w);
        if (rename)
            copy.name =
                FreeName("w", [this](const std::string& n) { return FindWire(n) != nullptr; });
        return &copy;
    }
    if (auto* i = dynamic_cast<const Instance*>(shape)) {
        Instance& copy = AppendCopy(instances, *i);
        if (rename)
            copy.name =
                FreeName("i", [this](const std::string& n) { return FindInstance(n) != nullptr; });
        return &copy;
    }
    if (auto* h = dynamic_cast<const EHandler*>(shape)) {
        EHandler& copy = AppendCopy(handlers, *h);
        if (rename) copy.name = FreeName("fun", memberTaken);
        return &copy;
    }
    if (auto* f = dynamic_cast<const Function*>(shape)) {
        Function& copy = AppendCopy(functions, *f);
        if (rename) copy.name = FreeName("fun", memberTaken);
        return &copy;
    }
    if (auto* t = dynamic_cast<const Text*>(shape)) return &AppendCopy(texts, *t);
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

    if (dynamic_cast<InPort*>(shape) != nullptr) {
        eraseWithTrigger(inPorts);
    } else if (dynamic_cast<OutPort*>(shape) != nullptr) {
        eraseWithTrigger(outPorts);
    } else if (dynamic_cast<GPort*>(shape) != nullptr) {
        eraseWithTrigger(gPorts);
    } else if (dynamic_cast<Wire*>(shape) != nullptr) {
        // Taken out even when other wires of the net remain.
        eraseWithTrigger(wires);
    } else if (dynamic_cast<Instance*>(shape) != nullptr) {
        eraseOnly(instances);
    } else if (dynamic_cast<EHandler*>(shape) != nullptr) {
        eraseOnly(handlers);
    } else if (dynamic_cast<Function*>(shape) != nullptr) {
        eraseOnly(functions);
    } else if (dynamic_cast<Text*>(shape) != nullptr) {
        eraseOnly(texts);
    }
    Refresh();
}

}  // namespace QN::Designer
