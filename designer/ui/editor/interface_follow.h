#pragma once

// The commit points' last part of every change: when the change altered what instances of a
// module depend on (see designer/project/module_interface.h), the modules holding such instances
// follow at once, in the same edit, and the window is told which, so that it redraws them and
// shows their code anew. The modules that follow keep no step of their own: their pins are
// derived from their drawing and the module they show, so undoing the change (or redoing it)
// brings them along by the same path.

#include <functional>
#include <string>
#include <vector>

#include "designer/model/module_class.h"
#include "designer/project/module_interface.h"

namespace QN::Editor {

// Where the window learns the modules that followed a change of another. Null while no window
// listens.
using FollowedModulesReport = std::function<void(const std::vector<std::string>& modules)>;
void SetFollowedModulesReport(FollowedModulesReport report);

// Records a module's interface before a change.
class InterfaceWatch {
public:
    explicit InterfaceWatch(const Designer::Module& module)
        : before_(Designer::InterfaceOf(module)) {}

    // After the change: when module's interface differs from the one recorded, the project's
    // modules holding instances of it follow and the window is told. True when it differed.
    bool Follow(const Designer::Module& module) const;

private:
    Designer::ModuleInterface before_;
};

// The window is told that modules changed although no commit of theirs stored it.
void ReportFollowedModules(const std::vector<std::string>& modules);

// A module of that name came into the project or left it (opened, added, deleted, no longer
// listed unread): the modules holding instances of it take their pins again from their drawing,
// in the same step, and show their code anew (a pin connected or left open; a module missing,
// unread or back).
void FollowModuleCameOrWent(const std::string& name);

}  // namespace QN::Editor
