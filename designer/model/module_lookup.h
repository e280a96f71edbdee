#pragma once

#include <string>

namespace QN::Designer {

class Module;

// The module of exactly that name in the open project (own and package modules), else null.
// Instances find the module they show through this alone. The project lives a layer above the
// model and defines it, so that no file of the model includes the project.
Module* FindProjectModule(const std::string& name);

}  // namespace QN::Designer
