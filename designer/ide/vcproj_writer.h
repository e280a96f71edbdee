#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <string>

// The Visual Studio 2005/2008 projects: the library (static in Debug and Release, a DLL in
// DebugDll and ReleaseDll), one console program per test module, and the test module's user file.
namespace QN::Designer {

std::string EmitLibraryVcproj(const IdeContext& context, CompilerKind kind);
std::string EmitTestVcproj(const IdeContext& context, const IdeModule& module, CompilerKind kind);
std::string EmitVcprojUser(const IdeContext& context, CompilerKind kind);

// "M.vcproj.<computer>.<user>.user"
std::string VcprojUserFileName(const IdeContext& context, const IdeModule& module);

}  // namespace QN::Designer
