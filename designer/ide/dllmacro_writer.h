#pragma once

#include "designer/ide/ide_context.h"

#include <string>
#include <vector>

// The export-macro header and source that every library module includes, and the search path
// with which a built test program finds the DLLs it needs.
namespace QN::Designer {

std::string EmitDllMacroHeader(const IdeContext& context);  // "dllmacro.h"
std::string EmitDllMacroSource(const IdeContext& context);  // "dllmacro.cpp"

// The project's output folder for tag and configuration, the kernel library's folder for the
// configuration, then each package's output folder; every entry ends with ";". The entries keep
// the Windows separator: callers that hand them to the system convert them.
std::string RuntimePath(const IdeContext& context, const std::string& tag,
                        const std::string& configuration);

// The same folders as this system names them, for a program run here: the Windows-form parts
// stored or written below a folder are converted, the project's own folder is taken as it is (a
// backslash in its name is part of the name).
std::vector<std::string> RuntimeFolders(const IdeContext& context, const std::string& tag,
                                        const std::string& configuration);

}  // namespace QN::Designer
