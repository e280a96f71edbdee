#pragma once

#include "designer/project/orn_project.h"
#include "designer/ui/logic/output_lines.h"

#include <functional>
#include <string>

// Copies the open project, as other projects import it, into a folder of its own below the
// package folder, writing one line a step into the output area.
namespace QN::ui {

struct ExportSetting {
    std::string packageDirectory;  // the setting "PackageDir"; "" when it is missing
    std::string tag;               // the compiler's output-folder tag
    bool debugDll = true;          // the "Debug Dll" box: copy that build's outputs
    // Asks a Yes/No question; true for Yes.
    std::function<bool(const std::string& question)> confirm;
};

// The package folder of the project: the package folder joined with the project's name.
std::string PackageFolder(const std::string& packageDirectory, const std::string& projectName);

// The export. Nothing is ever copied onto itself: the package folder and the project folder, and
// each file with its target, are compared by identity, not by their texts.
void ExportPackage(const Designer::Project& project, const ExportSetting& setting,
                   OutputLines& out);

}  // namespace QN::ui
