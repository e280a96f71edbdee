#pragma once

// An undo or redo brings a module's instances back as they were when the step was taken; the
// modules they show may since have come to hold this one (each placement was refused only
// against the project of its day). Such a step would make a module hold itself: its headers
// would include each other and nothing would compile.

#include <string>

#include "designer/model/module_class.h"
#include "designer/ui/editor/edit_history.h"

namespace QN::Editor {

// Why the next undo (or redo) of module would close a loop of instances ("Cannot undo Delete
// Object. A module cannot hold itself, directly or through another: module1 holds Counter,
// Counter holds module1"); "" when it closes none or there is no step.
std::string ReverseLoopRefusal(const EditHistory& history, const Designer::Module& module,
                               bool undo);

}  // namespace QN::Editor
