/*
 * Edits selected elements through a module's eight containers. Locate turns a pointer into a
 * ShapeRef, a kind and a position, by scanning the containers, and ShapeAt turns a ShapeRef back
 * into a pointer. Removal, copying and pruning go through Locate, so stale or foreign pointers are
 * skipped. Kinds are also mapped to tree folders. Nets settle either once through RefreshNets or
 * after each removal in RemoveShapesSettlingEach.
 */
#include "designer/ui/editor/selection_edit.h"

#include <algorithm>
#include <memory>

#include "designer/model/copy_names.h"
#include "designer/model/element_position.h"

namespace QN::Editor {

using namespace Designer;

namespace {

// Calls f(kind, container) for each of the eight containers, in the module's order.
template <typename Module, typename F>
void ForEachContainer(Module& m, F f) {
    // This order is the order in which Locate searches, and the kinds passed here are the ones
    // CopyShapes uses to index its counts.
    f(ShapeKind::InPort, m.inPorts);
    f(ShapeKind::OutPort, m.outPorts);
    f(ShapeKind::GPort, m.gPorts);
    f(ShapeKind::Instance, m.instances);
    f(ShapeKind::Wire, m.wires);
    f(ShapeKind::Handler, m.handlers);
    f(ShapeKind::Function, m.functions);
    f(ShapeKind::Text, m.texts);
}

}  // namespace

std::optional<ShapeRef> Locate(const Module& m, const Shape* shape) {
    std::optional<ShapeRef> found;
    if (shape == nullptr) return found;
    ForEachContainer(m, [&](ShapeKind kind, const auto& elements) {
        // Once a match is found, the remaining containers are still visited but change nothing.
        if (found) return;
        // The match is by address, so a clone with equal content is not found.
        if (auto i = PositionIn(elements, shape)) found = ShapeRef{kind, *i};
    });
    return found;
}

Shape* ShapeAt(Module& m, const ShapeRef& ref) {
    Shape* shape = nullptr;
    ForEachContainer(m, [&](ShapeKind kind, auto& elements) {
        // A PlainPort kind or an out-of-range index matches no container and leaves null.
        if (kind == ref.kind && ref.index < elements.size()) shape = &elements[ref.index];
    });
    return shape;
}

void PruneSelection(const Module* m, std::vector<Shape*>& selection) {
    std::vector<Shape*> kept;
    kept.reserve(selection.size());
    for (Shape* s : selection) {
        // A null module empties the whole selection.
        if (m == nullptr || !Locate(*m, s)) continue;
        if (std::find(kept.begin(), kept.end(), s) != kept.end()) continue;
        kept.push_back(s);
    }
    selection.swap(kept);
}

std::string FolderOf(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::InPort:
        case ShapeKind::OutPort:
        case ShapeKind::GPort: return "Ports";
        case ShapeKind::Wire: return "Wires";
        case ShapeKind::Handler:
        case ShapeKind::Function: return "Functions";
        case ShapeKind::Text: return "Texts";
        case ShapeKind::Instance: return "Instances";
        case ShapeKind::PlainPort: break;
    }
    return "";
}

const std::vector<std::string>& FolderNames() {
    static const std::vector<std::string> names{"Ports", "Wires", "Functions", "Texts",
                                                "Instances"};
    return names;
}

std::vector<std::string> FoldersOf(const std::set<ShapeKind>& kinds) {
    std::vector<std::string> folders;
    for (const std::string& folder : FolderNames()) {
        const bool any = std::any_of(kinds.begin(), kinds.end(),
                                     [&folder](ShapeKind k) { return FolderOf(k) == folder; });
        if (any) folders.push_back(folder);
    }
    return folders;
}

std::set<ShapeKind> RemoveShapes(Module& m, const std::vector<Shape*>& selection) {
    std::set<ShapeKind> kinds;
    for (const Shape* s : selection)
        if (auto ref = Locate(m, s)) kinds.insert(ref->kind);
    // The kinds are gathered before the erase, because Locate finds nothing afterwards.
    m.Erase(selection);
    m.UpdateBounds();
    return kinds;
}

std::set<ShapeKind> RemoveShapesSettlingEach(Module& m, const std::vector<Shape*>& selection) {
    std::vector<ShapeRef> refs;
    for (const Shape* s : selection)
        if (auto ref = Locate(m, s)) refs.push_back(*ref);
    // The defaulted comparison orders by kind, then index; unique drops repeats. For {Wire,2},
    // {Wire,5}, {InPort,0}, the reverse walk removes Wire 5, Wire 2, then InPort 0.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    std::set<ShapeKind> kinds;
    // Highest position first within each container: the later elements have gone already, so
    // each remaining reference still names the element that was selected.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        m.Remove(ShapeAt(m, *it));
        kinds.insert(it->kind);
    }
    return kinds;
}

std::set<ShapeKind> CopyShapes(Module& m, std::vector<Shape*>& selection, const IPoint& offset) {
    std::vector<std::unique_ptr<Shape>> snapshots;
    snapshots.reserve(selection.size());
    // One count per container, indexed by the kind's integer value.
    std::size_t counts[8] = {};
    std::set<ShapeKind> kinds;
    for (const Shape* s : selection) {
        const auto ref = Locate(m, s);
        // A null placeholder keeps snapshots aligned with the selection, so the second loop's i
        // names the same entry.
        snapshots.push_back(ref ? s->Clone() : nullptr);
        if (!ref) continue;
        ++counts[static_cast<int>(ref->kind)];
        kinds.insert(ref->kind);
    }
    ForEachContainer(m, [&](ShapeKind kind, auto& elements) {
        // AddCopy appends to these containers; reserving first keeps each copy pointer stored in
        // the selection valid while later copies go into the same container.
        elements.reserve(elements.size() + counts[static_cast<int>(kind)]);
    });
    CopyNames names(m);
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (!snapshots[i]) continue;
        // When AddCopy returns null, the entry keeps pointing at the original element.
        if (Shape* copy = m.AddCopy(snapshots[i].get(), true, names)) {
            copy->Move(offset);
            selection[i] = copy;
        }
    }
    return kinds;
}

void RefreshNets(Module& m) { m.SettleNets(); }

void MoveShapeWithNets(Module& m, Shape& shape, const IPoint& delta) {
    // The move comes first so that the settle reconnects nets and pins at the new place.
    shape.Move(delta);
    RefreshNets(m);
}

}  // namespace QN::Editor
