#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <ostream>
#include <string>

// The Visual Studio 2010 library project: Debug and Release build a static library, DebugDll and
// ReleaseDll a DLL, from dllmacro.cpp and the library modules.
namespace QN::Designer {

std::string EmitLibraryVcxproj(const IdeContext& context, CompilerKind kind);

// The per-configuration blocks, in the order the project lists them.
std::ostream& WriteLibConfigurationGroups(std::ostream& out, const std::string& platform);
std::ostream& WriteLibPropertySheets(std::ostream& out, const std::string& platform);
std::ostream& WriteLibOutputDirs(std::ostream& out, const std::string& platform);
void WriteLibDebugDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteLibDebugDllDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteLibReleaseDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteLibReleaseDllDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);

}  // namespace QN::Designer
