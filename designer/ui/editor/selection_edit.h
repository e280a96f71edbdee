#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "designer/model/module_class.h"

namespace QN::Editor {

// A module's eight element containers, which the editor selects from, are named by the kind of
// their elements.
using Designer::ShapeKind;

// Where a shape is stored: its container and position. Unlike a pointer, it names the same
// element whatever the selection holds, and stays meaningful while removals go from the back.
struct ShapeRef {
    ShapeKind kind;
    std::size_t index;

    friend auto operator<=>(const ShapeRef&, const ShapeRef&) = default;
};

// The container and position of the element at that address in m; none for anything else
// (a stale pointer, a copy, an element of another module or of the prints).
std::optional<ShapeRef> Locate(const Designer::Module& m, const Designer::Shape* shape);
Designer::Shape* ShapeAt(Designer::Module& m, const ShapeRef& ref);

// Drops the entries that are not elements of m (or repeat an earlier entry), keeping the order.
void PruneSelection(const Designer::Module* m, std::vector<Designer::Shape*>& selection);

// The tree folder that lists elements of a kind: "Ports", "Wires", "Functions", "Texts" or
// "Instances"; "" for a plain port.
std::string FolderOf(ShapeKind kind);

// The tree's element folders in the order a module's node lists them: "Ports", "Wires",
// "Functions", "Texts", "Instances".
const std::vector<std::string>& FolderNames();

// The tree folders of the kinds, in FolderNames' order; each at most once.
std::vector<std::string> FoldersOf(const std::set<ShapeKind>& kinds);

// Removes the selected elements from m, each exactly once whatever the selection's order, and
// updates the bounds; the nets are left to the change's one settle. Returns the kinds removed.
std::set<ShapeKind> RemoveShapes(Designer::Module& m,
                                 const std::vector<Designer::Shape*>& selection);
// The same, each element removed with Module::Remove and its settle, from the highest position
// of each container down, so that no removal shifts an element still to be removed: for a
// selection on a net that lies on two ports (Designer::NetOnTwoPorts).
std::set<ShapeKind> RemoveShapesSettlingEach(Designer::Module& m,
                                             const std::vector<Designer::Shape*>& selection);

// Appends a renamed copy of every selected element, moved by offset, and makes each selection
// entry point to its copy. Room for the copies is reserved first, so the pointers stay valid
// while the copies are appended. Returns the kinds copied.
std::set<ShapeKind> CopyShapes(Designer::Module& m, std::vector<Designer::Shape*>& selection,
                               const Designer::IPoint& offset);

// The net bookkeeping after any change that can touch the nets (a move, a drag, an edited port,
// a module page opened): nets joined, ports and instance pins reconnected.
void RefreshNets(Designer::Module& m);

// Moves one element and reconnects nets, pins and instances at its new place.
void MoveShapeWithNets(Designer::Module& m, Designer::Shape& shape, const Designer::IPoint& delta);

}  // namespace QN::Editor
