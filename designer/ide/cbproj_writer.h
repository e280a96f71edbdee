#pragma once

#include "designer/ide/ide_context.h"

#include <ostream>
#include <string>

// The C++Builder projects: for the library and for every test module one project per variant
// (0 static library, 1 DLL, 2 package), and the project group tying the static and DLL projects
// together.
namespace QN::Designer {

// "_lib", "_dll" or "_bpl"
std::string CbprojSuffix(int variant);

// The project of name (the project's or a test module's) with its identifier uuid.
std::string EmitCbproj(const IdeContext& context, const std::string& name, const std::string& uuid,
                       int variant, bool isTest);

// The group, with identifier as its own.
std::string EmitGroupproj(const IdeContext& context, const std::string& identifier);

// Pieces of a project. group is 0 Base, 1 Debug, 2 Release; testName is "" for the library.
std::ostream& WriteCbprojCompileItems(std::ostream& out, const IdeContext& context, int variant,
                                      const std::string& testName);
void WriteCbprojIncludePath(std::ostream& out, const IdeContext& context, int variant, int group);
void WriteCbprojLibraryPath(std::ostream& out, const IdeContext& context, int variant, int group,
                            bool isTest);

}  // namespace QN::Designer
