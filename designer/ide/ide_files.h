#pragma once

#include "designer/ide/ide_context.h"

#include <string>

// The IDE files on disk. Every writer saves its file whole (atomically) into the context's
// directory and throws QN::Exception("Failed to write " + path) when it cannot; with an empty
// directory (a project never saved) nothing is written at all, rather than files landing in the
// current folder.
namespace QN::Designer {

// dllmacro.h, then dllmacro.cpp.
void WriteDllMacroFiles(const IdeContext& context);

// The library project: N.vcproj for kinds 8 and 9 (and any other kind below 10), the filter file
// and then N.vcxproj for kinds 10 and 11.
void WriteLibraryProjectFiles(const IdeContext& context, int kind);
void WriteVcxprojFilesOfLibrary(const IdeContext& context, int kind);
void WriteVcxprojFiltersFile(const IdeContext& context, const std::string& name);

// A test module's project: M.vcproj, or for kinds 10 and 11 the filter file and M.vcxproj.
void WriteTestProjectFiles(const IdeContext& context, const IdeModule& module, int kind);
void WriteTestVcxprojFiles(const IdeContext& context, const IdeModule& module, int kind);
void WriteVcprojUserFile(const IdeContext& context, const IdeModule& module, int kind);
void WriteVcxprojUserFile(const IdeContext& context, const IdeModule& module, int kind);

// X + suffix + ".cbproj" for one variant.
void WriteCbprojFile(const IdeContext& context, const std::string& name, const std::string& uuid,
                     int variant, bool isTest);

// Every IDE file for kind, the solution (kinds below 20) or project group last. Returns the
// fresh type identifier (lower case) when the solution or group was written; "" when it could
// not be created (then nothing else is written) or not be filled. Any other file that cannot be
// written throws, as each writer does.
std::string WriteAllIdeFiles(const IdeContext& context, int kind);

}  // namespace QN::Designer
