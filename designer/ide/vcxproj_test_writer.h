#pragma once

#include "designer/ide/ide_context.h"
#include "designer/model/compiler_kind.h"

#include <ostream>
#include <string>

// The Visual Studio 2010 project of one test module (a console program built into the library's
// output folder, referencing the library project) and its user file.
namespace QN::Designer {

std::string EmitTestVcxproj(const IdeContext& context, const IdeModule& module, CompilerKind kind);
std::string EmitVcxprojUser(const IdeContext& context, CompilerKind kind);

std::ostream& WriteTestConfigurationGroups(std::ostream& out, const std::string& platform);
std::ostream& WriteTestPropertySheets(std::ostream& out, const std::string& platform);
std::ostream& WriteTestOutputDirs(std::ostream& out, const std::string& platform);
void WriteTestDebugDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteTestDebugDllDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteTestReleaseDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind);
void WriteTestReleaseDllDefinitions(std::ostream& out, const IdeContext& context,
                                    CompilerKind kind);

}  // namespace QN::Designer
