#pragma once

// What the instances of a module depend on, and how they follow when it changes. An instance
// keys its pin map by the port names of the module it shows, draws its symbol from the module's
// ports and writes its connection in the module's port order: a change of any of these in the
// module is a change of every module that holds such an instance. The commit points compare a
// module's interface before and after each change and hand every difference to
// FollowInterface, so that no kind of change (a rename, a port added, deleted, moved between
// inputs and outputs, a type changed, a paste, an undo) can leave an instance behind.

#include <string>
#include <vector>

#include "designer/model/module_class.h"

namespace QN::Designer {

class Project;

struct PinInterface {
    std::string name;
    std::string dataType;
    std::string defaultValue;
    std::string eventType;
    std::string signalCondition;
    bool left = true;  // the column of the pin on the symbol (generic ports differ)
    bool operator==(const PinInterface&) const = default;
};

struct ModuleInterface {
    std::string name;
    std::string templateParameters;
    // In the order of the generated connection: inputs, outputs, generic ports.
    std::vector<PinInterface> inPins;
    std::vector<PinInterface> outPins;
    std::vector<PinInterface> gPins;
    IPoint symbolSize;
    bool operator==(const ModuleInterface&) const = default;
};

ModuleInterface InterfaceOf(const Module& module);

// Every own module of project that holds an instance of the module named module takes its
// instances' pins again from its drawing, as the module is now: the pin maps keyed by its port
// names, the bounds by its symbol. Given the interface the module had before, a wire on a pin
// whose port's net value (type, initial value, event type, condition) it carries as that port
// had it takes the port's new value: what a port handed to its nets goes back with the port, so
// that an undone change of a port leaves nothing behind. The names of those modules, in project
// order: each shows the module's symbol and writes its connection, whether or not a pin map
// changed.
std::vector<std::string> FollowInterface(Project& project, const std::string& module,
                                         const ModuleInterface* before = nullptr);

// The module's nets and its instances' pins taken again from its drawing, as the modules they
// show are now (an image brought back by undo holds the pins of when it was taken, which the
// ports' order, names or values may since have changed under). True when anything changed.
bool TakePinsFromDrawing(Module& module);

}  // namespace QN::Designer
