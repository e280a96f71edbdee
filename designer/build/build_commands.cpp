/*
 * Turns a project, a tool-chain kind and a list of build targets into msbuild argument vectors,
 * and into the text the output shows for one. BuildArgumentLines gathers the project's name and
 * each non-package test module, asks MsbuildArguments for every name and target, and drops the
 * empty vectors that mark a target the kind cannot build. MsbuildArguments picks the project file,
 * platform, verbosity, target and configuration. ProjectFile puts "./" before a name starting with
 * "-", and MsbuildCommandText takes that prefix off again for display.
 */
#include "designer/build/build_commands.h"

#include "designer/model/orn_designer_common.h"

namespace QN::Designer {

namespace {

// Decides the C++Builder configuration: these three targets give config=Debug, every other target
// gives config=Release.
bool IsDebug(BuildTarget target) {
    return target == BuildTarget::Debug || target == BuildTarget::DebugDll ||
           target == BuildTarget::DebugBpl;
}

// The default branch covers the two Bpl targets; for example name "P" with DebugDll gives
// "P_dll.cbproj".
const char* CbprojSuffix(BuildTarget target) {
    switch (target) {
        case BuildTarget::Debug:
        case BuildTarget::Release: return "_lib";
        case BuildTarget::DebugDll:
        case BuildTarget::ReleaseDll: return "_dll";
        default: return "_bpl";
    }
}

// A name that starts with "-" would read as a switch: such a file is named through the current
// folder, so that no project or module name can change what msbuild is asked to do.
std::string ProjectFile(const std::string& file) {
    return file.rfind('-', 0) == 0 ? "./" + file : file;
}

}  // namespace

const char* ConfigurationFolder(BuildTarget target) {
    switch (target) {
        case BuildTarget::Debug: return "Debug";
        case BuildTarget::DebugDll: return "DebugDll";
        case BuildTarget::Release: return "Release";
        case BuildTarget::ReleaseDll: return "ReleaseDll";
        case BuildTarget::DebugBpl: return "DebugBpl";
        case BuildTarget::ReleaseBpl: return "ReleaseBpl";
    }
    // Reached only for a value outside the six enumerators.
    return "";
}

std::vector<std::string> MsbuildArguments(const std::string& name, CompilerKind kind,
                                          BuildTarget target, bool clean) {
    // For the C++Builder kinds a clean build asks for /t:Build and an ordinary one for /t:Make;
    // the Visual C++ branch below uses Rebuild and Build instead.
    if (IsCodeGearKind(kind)) {
        return {ProjectFile(name + CbprojSuffix(target) + ".cbproj"), "/p:Platform=Win32", "/v:m",
                clean ? "/t:Build" : "/t:Make",
                IsDebug(target) ? "/p:config=Debug" : "/p:config=Release"};
    }
    // The empty vector is what BuildArgumentLines skips, so these targets issue no line.
    if (target == BuildTarget::DebugBpl || target == BuildTarget::ReleaseBpl) return {};
    const bool vs2010 = IsVisualCpp2010Kind(kind);
    std::vector<std::string> arguments{
        ProjectFile(name + (vs2010 ? ".vcxproj" : ".vcproj")),
        kind == CompilerKind::VisualCpp2010x64 ? "/p:Platform=x64" : "/p:Platform=Win32", "/v:m"};
    if (vs2010) {
        arguments.push_back("/m");
        arguments.push_back("/ds");
    }
    arguments.push_back(clean ? "/t:Rebuild" : "/t:Build");
    arguments.push_back(std::string("/p:Configuration=") + ConfigurationFolder(target));
    return arguments;
}

std::string MsbuildCommandText(const std::vector<std::string>& arguments) {
    std::string text = "msbuild";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Only the first argument can carry ProjectFile's prefix: "./-x.vcxproj" is shown as
        // "-x.vcxproj" between quotes.
        const bool throughFolder = i == 0 && arguments[i].rfind("./", 0) == 0;
        text +=
            i == 0 ? " \"" + arguments[i].substr(throughFolder ? 2 : 0) + "\"" : " " + arguments[i];
    }
    return text;
}

std::vector<std::vector<std::string>> BuildArgumentLines(const Project& project, CompilerKind kind,
                                                         const std::vector<BuildTarget>& targets,
                                                         bool clean) {
    // The project's own name comes first, so its lines come before those of the test modules.
    std::vector<std::string> names{project.name};
    for (const Module& module : project.modules)
        if (module.test && !IsPackageModule(module.name)) names.push_back(module.name);
    std::vector<std::vector<std::string>> lines;
    for (const std::string& name : names) {
        for (BuildTarget target : targets) {
            std::vector<std::string> arguments = MsbuildArguments(name, kind, target, clean);
            if (!arguments.empty()) lines.push_back(std::move(arguments));
        }
    }
    return lines;
}

}  // namespace QN::Designer
