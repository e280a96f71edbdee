#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <string>

namespace QN::Designer {

// The Visual Studio solution of the Visual C++ kinds: the library project, one project per test module
// depending on the library, and the four configurations. typeId stands in the type position of
// every project entry. Identifiers are upper-cased here only.
std::string EmitSolution(const IdeContext& context, CompilerKind kind, const std::string& typeId);

}  // namespace QN::Designer
