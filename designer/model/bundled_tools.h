#pragma once

// What came with the designer: our msbuild, the kernel laid out per tool chain, and the help.
// They are found from the program's own folder, as installed (bin/ beside libexec/, lib/ and
// share/) or as in the build tree, so that Build works before any setting is written and the
// installed designer runs from any prefix. A setting the user wrote always wins.

#include "util/identity.h"

#include <string>
#include <vector>

namespace QN::Designer {

using util::FindBesideProgram;

// What came with the running program; "" when it came without.
std::string BundledMsbuildFolder();  // holds the program msbuild
std::string BundledKernelFolder();   // holds orn.h, and the libraries below it by compiler tag
// The folder whose Help/ holds the help page, as installed or beside the program, with a final
// "/"; the program's own folder when neither holds it.
std::string DesignerDataFolder();

// The kernel's library folder that goes with its include folder: include + "\" + the chosen
// compiler's tag.
std::string KernelLibraryFolder(const std::string& include);

// The settings that Build reads, as they take effect: the stored value when it is set (not
// empty), else what came with the designer. "ORN_lib" falls back to "ORN_include" in effect, a
// "\" and the chosen compiler's tag, as the settings page derives it.
std::string MSBuildFolderInEffect();
std::string OrnIncludeInEffect();
std::string OrnLibInEffect();

}  // namespace QN::Designer
