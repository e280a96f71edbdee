#pragma once

// Found afresh from the instances alone, as the walk's own view of a loop of instances: the
// editor's refusals are what it checks, so it does not ask them.

#include <string>
#include <vector>

namespace QN::Designer {
class Project;
}

namespace QN::Editor::fuzz {

// A chain of modules, each holding an instance of the next, that leads from a module back to
// itself (its first and last entries the same); empty when no module holds itself.
std::vector<std::string> ModuleHoldingItself(const Designer::Project& project);

}  // namespace QN::Editor::fuzz
