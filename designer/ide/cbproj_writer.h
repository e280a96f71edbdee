#pragma once

#include "designer/ide/ide_context.h"

#include <ostream>
#include <string>

// The C++Builder projects: for the library and for every test module one project per variant,
// and the project group tying the static and DLL projects together.
namespace QN::Designer {

// The variants as the project's writer numbers them.
enum CbprojVariant : int { CbprojStaticLibrary = 0, CbprojDll = 1, CbprojPackage = 2 };
inline constexpr CbprojVariant kCbprojVariants[] = {CbprojStaticLibrary, CbprojDll, CbprojPackage};

// A project's property groups: the base one and one per configuration.
enum CbprojGroup : int { CbprojBase = 0, CbprojDebug = 1, CbprojRelease = 2 };

// "_lib", "_dll" or "_bpl"
std::string CbprojSuffix(int variant);

// The project of name (the project's or a test module's) with its identifier uuid.
std::string EmitCbproj(const IdeContext& context, const std::string& name, const std::string& uuid,
                       int variant, bool isTest);

// The group, with identifier as its own.
std::string EmitGroupproj(const IdeContext& context, const std::string& identifier);

// Pieces of a project (group a CbprojGroup); testName is "" for the library.
std::ostream& WriteCbprojCompileItems(std::ostream& out, const IdeContext& context, int variant,
                                      const std::string& testName);
void WriteCbprojIncludePath(std::ostream& out, const IdeContext& context, int variant, int group);
void WriteCbprojLibraryPath(std::ostream& out, const IdeContext& context, int variant, int group,
                            bool isTest);

}  // namespace QN::Designer
