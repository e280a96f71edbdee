#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <ostream>
#include <string>

// Pieces that the Visual Studio 2010 library and test projects share.
namespace QN::Designer {

// What the kind decides: platform P ("Win32", or "x64" for VisualCpp2010x64), the first define ("WIN32" or
// "WIN64"), the output folder F without and O with its final backslash, and the tool-chain tag.
struct VcxPlatform {
    std::string platform;
    std::string windowsDefine;
    std::string outputFolder;           // F
    std::string outputFolderSeparated;  // O
    std::string tag;
};
VcxPlatform VcxPlatformFor(CompilerKind kind);
VcxPlatform VcxPlatformNamed(const std::string& platform);  // "x64" or else Win32

// "'$(Configuration)|$(Platform)'=='C|P'": the condition of every per-configuration group.
std::string ConfigurationCondition(const std::string& configuration, const std::string& platform);

// The four ProjectConfiguration items of one platform.
std::ostream& WriteVcxprojConfigurations(std::ostream& out, const std::string& platform);

// From the byte-order mark to the default properties' import: the configurations and the
// globals (identifier without braces, root namespace, keyword); the text is escaped here.
void WriteVcxprojHead(std::ostream& out, const std::string& platform, const std::string& uuid,
                      const std::string& rootNamespace, const std::string& keyword);
// The C++ properties' import and the empty extension settings.
void WriteVcxprojPropsImport(std::ostream& out);
// From the C++ targets' import to the end of the file.
void WriteVcxprojEnd(std::ostream& out);

// Lines that several item-definition groups share, each with its indentation and line feed.
extern const char* const kVcxVmgLine;
extern const char* const
    kVcxReleaseOptimizationLines;            // inlining, speed, fiber-safe, whole program
extern const char* const kVcxLanguageLines;  // wchar_t, for-loop scope, run-time type information
extern const char* const kVcxSseLines;       // no buffer security check, SSE instructions
// The user property sheet's import, without its line's end (some groups add a label).
extern const char* const kVcxUserPropsImport;

// The list-valued lines of an item-definition group for configuration index c, each with its
// indentation and final line feed. The library-folder line names the library project's own output
// folder after the kernel's when withOwnOutput is set (the test projects).
std::string VcxIncludeLine(const IdeContext& context, unsigned c);
std::string VcxDefinesLine(const IdeContext& context, unsigned c, const std::string& fixedDefines);
std::string VcxLibraryFoldersLine(const IdeContext& context, unsigned c,
                                  const VcxPlatform& platform, bool withOwnOutput);
std::string VcxDependenciesLines(const IdeContext& context, unsigned c);

// The filter file: the library's files whatever the name, and name + ".orn" in the last item.
std::string EmitVcxprojFilters(const IdeContext& context, const std::string& name);

}  // namespace QN::Designer
