#pragma once

#include "designer/ide/ide_context.h"

#include <ostream>
#include <string>

// The Visual Studio 2010 project of one test module (a console program built into the library's
// output folder, referencing the library project) and its user file.
namespace QN::Designer {

std::string EmitTestVcxproj(const IdeContext& context, const IdeModule& module, int kind);
std::string EmitVcxprojUser(const IdeContext& context, int kind);

std::ostream& WriteTestConfigurationGroups(std::ostream& out, const std::string& platform);
std::ostream& WriteTestPropertySheets(std::ostream& out, const std::string& platform);
std::ostream& WriteTestOutputDirs(std::ostream& out, const std::string& platform);
void WriteTestDebugDefinitions(std::ostream& out, const IdeContext& context, int kind);
void WriteTestDebugDllDefinitions(std::ostream& out, const IdeContext& context, int kind);
void WriteTestReleaseDefinitions(std::ostream& out, const IdeContext& context, int kind);
void WriteTestReleaseDllDefinitions(std::ostream& out, const IdeContext& context, int kind);

}  // namespace QN::Designer
