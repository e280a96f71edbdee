#pragma once

// What one project asks to be built, in the terms of g++ rather than of the Windows tool chains.
// The project readers fill it; the builder turns it into compiler and linker runs. Every path is
// absolute, with "/" separators.

#include <string>
#include <vector>

namespace QN::msbuild {

enum class OutputKind { Program, SharedLibrary, StaticLibrary };

// The Windows file name extension of what a kind of project makes: ".exe", ".dll" or ".lib".
inline const char* OutputExtension(OutputKind kind) {
    switch (kind) {
        case OutputKind::Program: return ".exe";
        case OutputKind::SharedLibrary: return ".dll";
        case OutputKind::StaticLibrary: return ".lib";
    }
    return "";
}

struct BuildPlan {
    std::string projectFile;  // the project file itself
    std::string projectName;  // its file name without the extension
    OutputKind kind = OutputKind::Program;
    std::string output;         // N.exe, N.dll or N.lib
    std::string importLibrary;  // for a shared library: the N.lib that links against it
    std::string intermediateDir;

    std::vector<std::string> sources;
    std::vector<std::string> includeDirs;
    std::vector<std::string> defines;  // NAME or NAME=value
    std::vector<std::string> libraryDirs;
    std::vector<std::string> libraries;  // file names (X.lib) or paths, searched in libraryDirs

    bool optimize = false;
    bool debugInfo = false;
    bool allWarnings = false;
    bool rtti = true;

    // Projects to bring up to date first, in the same configuration; their outputs are linked.
    std::vector<std::string> references;
};

}  // namespace QN::msbuild
