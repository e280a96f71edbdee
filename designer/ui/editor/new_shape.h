#pragma once

#include <memory>
#include <string>

#include "designer/model/module_class.h"

namespace QN::Editor {

// The name an insert tool gives its new shape in m: "in", "out", "port", "i" or "function" with
// the smallest free number from 1. Ports share one name space, as do handlers and functions.
// "" for a state that inserts no named shape.
std::string NewShapeName(const Designer::Module& m, int state);

// The shape an insert tool would place at p, named as given; null for a state that inserts
// nothing, and for the instance tool without a palette module.
std::unique_ptr<Designer::Shape> MakeToolShape(int state, const std::string& name,
                                               const Designer::IPoint& p,
                                               const std::string& paletteModule);

// Adds the insert tool's new shape at p to m with its generated name and returns the module's
// copy; null when nothing is inserted. Ports and instances join the nets on the way in.
Designer::Shape* InsertNewShape(Designer::Module& m, int state, const Designer::IPoint& p,
                                const std::string& paletteModule);

// The tree folder that lists the shapes an insert state makes: "Ports", "Instances",
// "Functions" or "Texts".
std::string FolderOfInsertState(int state);

}  // namespace QN::Editor
