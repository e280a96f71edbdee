#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <string>

// The IDE files on disk. Every writer saves its file whole (atomically) into the context's
// directory and throws QN::Exception("Failed to write " + path) when it cannot; with an empty
// directory (a project never saved) nothing is written at all, rather than files landing in the
// current folder.
namespace QN::Designer {

// dllmacro.h, then dllmacro.cpp.
void WriteDllMacroFiles(const IdeContext& context);

// The library project: N.vcproj for every kind but the Visual C++ 2010 ones, for which the filter
// file and then N.vcxproj.
void WriteLibraryProjectFiles(const IdeContext& context, CompilerKind kind);
void WriteVcxprojFilesOfLibrary(const IdeContext& context, CompilerKind kind);
void WriteVcxprojFiltersFile(const IdeContext& context, const std::string& name);

// A test module's project: M.vcproj, or for the Visual C++ 2010 kinds the filter file and
// M.vcxproj.
void WriteTestProjectFiles(const IdeContext& context, const IdeModule& module, CompilerKind kind);
void WriteTestVcxprojFiles(const IdeContext& context, const IdeModule& module, CompilerKind kind);
void WriteVcprojUserFile(const IdeContext& context, const IdeModule& module, CompilerKind kind);
void WriteVcxprojUserFile(const IdeContext& context, const IdeModule& module, CompilerKind kind);

// X + suffix + ".cbproj" for one variant.
void WriteCbprojFile(const IdeContext& context, const std::string& name, const std::string& uuid,
                     int variant, bool isTest);

// Every IDE file for kind, the solution (Visual C++ kinds) or project group last. Returns the
// fresh type identifier (lower case) when the solution or group was written; "" when it could
// not be created (then nothing else is written) or not be filled. Any other file that cannot be
// written throws, as each writer does.
std::string WriteAllIdeFiles(const IdeContext& context, CompilerKind kind);

}  // namespace QN::Designer
