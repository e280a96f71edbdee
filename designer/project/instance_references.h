#pragma once

// What the instances of the project's modules refer to, checked as one: an instance whose module
// the project does not hold, a pin-map entry naming a port that module lacks or a net its own
// module lacks, and a module that would hold itself. Build lists the unresolved ones before it
// starts, the generated code names them where it would have written them, the question before a
// module is deleted names the modules that would be left holding such instances, and every
// placement or rename that would close a loop of instances is refused with the loop.

#include <set>
#include <string>
#include <vector>

namespace QN::Designer {

class Module;
class Project;

struct UnresolvedReference {
    enum class Kind {
        Module,     // the instance's module is not in the project (or listed but unread)
        Port,       // the pin map names a port the instance's module does not have
        Net,        // the pin map names a net the holding module does not have
        Drawn,      // a wire lies on a pin that the pin map leaves open or gives another net
        Arguments,  // the instance's module has template parameters, the instance no arguments
    };
    Kind kind = Kind::Module;
    std::string holder;    // the module holding the instance
    std::string instance;  // the instance's name
    std::string module;    // the module the instance shows
    // What is wrong, led by the instance: "instance counter shows Counter, which the project
    // does not have", "instance counter maps tick, which Counter does not have".
    std::string text;
    bool operator==(const UnresolvedReference&) const = default;
};

// Every unresolved instance and pin of holder, in the order of its instances (a pin map in its
// order), as if the modules named in gone were not in the project. A package module's instances
// are never written, so a package module holds none.
std::vector<UnresolvedReference> UnresolvedInstancesAndPins(const Project& project,
                                                            const Module& holder,
                                                            const std::set<std::string>& gone = {});
// The same for every module of the project, in the project's order.
std::vector<UnresolvedReference> UnresolvedInstancesAndPins(const Project& project,
                                                            const std::set<std::string>& gone = {});

// The line Build shows and the generated code names: "TestDemo: " + text.
std::string UnresolvedText(const UnresolvedReference& reference);

// The own modules that hold at least one instance of name, in the project's order.
std::vector<std::string> ModulesHolding(const Project& project, const std::string& name);

// One text for each loop of instances the project holds (a module holding itself, directly or
// through others), in the words of InstanceLoopRefusal, each loop once, led by its module first
// in the project's order; empty when there is none.
std::vector<std::string> InstanceLoops(const Project& project);

// The refusal of an instance of held placed in holder that would make a module hold itself,
// directly or through others, naming the loop ("A module cannot hold itself, directly or through
// another: A holds B, B holds A"); "" when the instance closes no loop.
std::string InstanceLoopRefusal(const Project& project, const std::string& holder,
                                const std::string& held);
// The refusal of renaming a module from oldName to newName when that would close a loop of
// instances (an instance of newName, unresolved until then, in a module that oldName holds);
// "" when it closes none.
std::string RenameLoopRefusal(const Project& project, const std::string& oldName,
                              const std::string& newName);
// The refusal of the project as it stands when one of its modules holds itself: the first loop
// found through name; "" when name is in no loop.
std::string LoopRefusal(const Project& project, const std::string& name);

}  // namespace QN::Designer
