#pragma once

#include "designer/ide/ide_context.h"

#include <string>

namespace QN::Designer {

// The Visual Studio solution of kinds 8 to 11: the library project, one project per test module
// depending on the library, and the four configurations. typeId stands in the type position of
// every project entry. Identifiers are upper-cased here only.
std::string EmitSolution(const IdeContext& context, int kind, const std::string& typeId);

}  // namespace QN::Designer
