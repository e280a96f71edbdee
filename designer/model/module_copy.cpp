#include <string>
#include <utility>
#include <vector>

#include "designer/model/copy_names.h"
#include "designer/model/element_position.h"
#include "designer/model/module_class.h"

namespace QN::Designer {

namespace {

// Appends a copy of element and returns the stored copy. The argument may live in the same
// vector, so it is not touched once the vector may have grown.
template <typename Element>
Element& AppendCopy(std::vector<Element>& elements, const Element& element) {
    elements.push_back(element);
    return elements.back();
}

// Erases the elements of elements that shapes lists, keeping the others in their order, in one
// pass however many go. With kNames, each erased element's name leaves the handlers' triggers.
template <bool kNames, typename Element>
void EraseListed(Module& m, std::vector<Element>& elements, const std::vector<Shape*>& shapes) {
    std::vector<char> listed(elements.size(), 0);
    bool any = false;
    for (const Shape* shape : shapes) {
        const auto i = PositionIn(elements, shape);
        if (!i) continue;
        listed[*i] = 1;
        any = true;
    }
    if (!any) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (listed[i]) {
            if constexpr (kNames) m.RemoveTrigger(elements[i].name);
            continue;
        }
        if (kept != i) elements[kept] = std::move(elements[i]);
        ++kept;
    }
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
}

// The space, its taken names gathered from the containers when first asked.
template <typename Space, typename... Containers>
Space& GatherOnce(Space& space, const Containers&... containers) {
    if (space.gathered) return space;
    space.gathered = true;
    const auto gather = [&space](const auto& elements) {
        for (const auto& element : elements) space.taken.insert(element.name);
    };
    (gather(containers), ...);
    return space;
}

}  // namespace

CopyNames::Space& CopyNames::Gathered(ShapeKind kind) {
    const Module& m = module_;
    switch (kind) {
        case ShapeKind::Wire: return GatherOnce(wires_, m.wires);
        case ShapeKind::Instance: return GatherOnce(instances_, m.instances);
        case ShapeKind::Handler:
        case ShapeKind::Function: return GatherOnce(members_, m.handlers, m.functions);
        default: return GatherOnce(ports_, m.inPorts, m.outPorts, m.gPorts);
    }
}

std::string CopyNames::Free(ShapeKind kind, const std::string& prefix) {
    Space& space = Gathered(kind);
    unsigned long long& n = space.next[prefix];
    for (++n;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (space.taken.insert(candidate).second) return candidate;
    }
}

void CopyNames::Keep(ShapeKind kind, const std::string& name) { Gathered(kind).taken.insert(name); }

Shape* Module::AddCopy(const Shape* shape, bool rename) {
    CopyNames names(*this);
    return AddCopy(shape, rename, names);
}

namespace {

// The prefix of a renamed copy's fresh name; none for a text, which has no name.
const char* CopyPrefix(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::InPort: return "in";
        case ShapeKind::OutPort: return "out";
        case ShapeKind::GPort: return "port";
        case ShapeKind::Wire: return "w";
        case ShapeKind::Instance: return "i";
        case ShapeKind::Handler:
        case ShapeKind::Function: return "fun";
        case ShapeKind::Text:
        case ShapeKind::PlainPort: break;
    }
    return nullptr;
}

template <typename Element>
Shape* AppendNamed(std::vector<Element>& elements, const Shape& shape, bool rename,
                   CopyNames& names) {
    // Read first: shape may lie in elements, which the append may move.
    const ShapeKind kind = shape.Kind();
    Element& copy = AppendCopy(elements, static_cast<const Element&>(shape));
    if (rename) {
        copy.name = names.Free(kind, CopyPrefix(kind));
    } else {
        names.Keep(kind, copy.name);
    }
    return &copy;
}

}  // namespace

Shape* Module::AddCopy(const Shape* shape, bool rename, CopyNames& names) {
    if (shape == nullptr) return nullptr;
    switch (shape->Kind()) {
        case ShapeKind::InPort: return AppendNamed(inPorts, *shape, rename, names);
        case ShapeKind::OutPort: return AppendNamed(outPorts, *shape, rename, names);
        case ShapeKind::GPort: return AppendNamed(gPorts, *shape, rename, names);
        case ShapeKind::Wire: return AppendNamed(wires, *shape, rename, names);
        case ShapeKind::Instance: return AppendNamed(instances, *shape, rename, names);
        case ShapeKind::Handler: return AppendNamed(handlers, *shape, rename, names);
        case ShapeKind::Function: return AppendNamed(functions, *shape, rename, names);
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
    Erase({shape});
    Refresh();
}

void Module::Erase(const std::vector<Shape*>& shapes) {
    EraseListed<true>(*this, inPorts, shapes);
    EraseListed<true>(*this, outPorts, shapes);
    EraseListed<true>(*this, gPorts, shapes);
    // A wire's name leaves the triggers even when other wires of its net remain.
    EraseListed<true>(*this, wires, shapes);
    EraseListed<false>(*this, instances, shapes);
    EraseListed<false>(*this, handlers, shapes);
    EraseListed<false>(*this, functions, shapes);
    EraseListed<false>(*this, texts, shapes);
}

}  // namespace QN::Designer
