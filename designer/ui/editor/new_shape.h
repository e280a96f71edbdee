#pragma once

#include <memory>
#include <optional>
#include <string>

#include "designer/model/module_class.h"
#include "designer/ui/editor/mouse_state.h"

namespace QN::Editor {

// The name an insert tool gives its new shape in m: "in", "out", "port", "i" or "function" with
// the smallest free number from 1. Ports share one name space, as do handlers and functions.
// "" for a state that inserts no named shape.
std::string NewShapeName(const Designer::Module& m, MouseState state);

// The shape an insert tool would place at p, named as given; null for a state that inserts
// nothing, and for the instance tool without a palette module.
std::unique_ptr<Designer::Shape> MakeToolShape(MouseState state, const std::string& name,
                                               const Designer::IPoint& p,
                                               const std::string& paletteModule);

// Adds the insert tool's new shape at p to m with its generated name and returns the module's
// copy; null when nothing is inserted. Ports and instances join the nets on the way in.
Designer::Shape* InsertNewShape(Designer::Module& m, MouseState state, const Designer::IPoint& p,
                                const std::string& paletteModule);

// The kind of element an insert tool places (a wire for the wire tool); none for the arrow, the
// rubber band and the drag.
std::optional<Designer::ShapeKind> InsertedKind(MouseState state);

// The name of the outline that follows the mouse before an insert tool's click: "in1",
// "handler1"; "" for a tool whose outline has no name.
std::string PreviewShapeName(MouseState state);

// The tree folder that lists the shapes an insert state makes: "Ports", "Instances",
// "Functions" or "Texts"; "" for a state that inserts nothing.
std::string FolderOfInsertState(MouseState state);

}  // namespace QN::Editor
