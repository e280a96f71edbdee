/*
 * Turns an MSBuild project document into a BuildPlan. StartPlan begins the plan, and
 * EvaluateProject evaluates the project with the caller's global properties plus a set of
 * project-derived starting properties. CheckConfiguration then makes sure the requested
 * Configuration|Platform is declared before anything else is read. The output kind, paths,
 * defines, directories, compile flags, sources and references come from evaluated properties, from
 * item definitions of ClCompile and Link or Lib, and from items. Every path is resolved against
 * the project directory through HostPath.
 */
#include "tools/msbuild/project_reader.h"
#include "tools/msbuild/project_values.h"

#include "util/strings.h"

namespace QN::msbuild {

namespace {

// An empty property counts as unset, so a property defined as empty still yields the fallback.
std::string PropertyOr(const EvaluatedProject& project, const std::string& name,
                       const std::string& fallback) {
    const std::string value = project.Property(name);
    return value.empty() ? fallback : value;
}

// Compares against each accepted text ignoring ASCII case. No list used here contains an empty
// text, so an absent (empty) value is never set.
bool IsSet(const std::string& value, std::initializer_list<const char*> accepted) {
    for (const char* text : accepted) {
        if (util::EqualsIgnoringAsciiCase(value, text)) return true;
    }
    return false;
}

// Returns at the first case-insensitive match. Otherwise it throws and lists the declared
// configurations: items "Debug|Win32" and "Release|x64" with "Debug|x64" wanted end the message
// with "(it has Debug|Win32, Release|x64)". With no items, no list is added.
void CheckConfiguration(const EvaluatedProject& project, const std::string& path,
                        const std::string& wanted) {
    std::string known;
    for (const auto& item : project.Items("ProjectConfiguration")) {
        if (util::EqualsIgnoringAsciiCase(item.include, wanted)) return;
        known += (known.empty() ? "" : ", ") + item.include;
    }
    throw QN::Exception(path + ": the project has no configuration \"" + wanted + "\"" +
                        (known.empty() ? std::string() : " (it has " + known + ")"));
}

}  // namespace

BuildPlan ReadVcxproj(const std::string& path, const util::XmlDocument& doc,
                      const NameValues& properties) {
    BuildPlan plan = StartPlan(path, doc, "Project", "an MSBuild project");
    const std::string dir = ProjectDirectory(plan);

    // Only missing globals are defaulted; a value the caller gave, even an empty one, is kept.
    NameValues globals = properties;
    if (globals.find("Configuration") == globals.end()) globals["Configuration"] = "Debug";
    if (globals.find("Platform") == globals.end()) globals["Platform"] = "Win32";
    // ProjectDir and SolutionDir carry a trailing "/" and MSBuildProjectDirectory does not;
    // SolutionDir is simply the project directory.
    NameValues initial{
        {"ProjectName", plan.projectName}, {"MSBuildProjectName", plan.projectName},
        {"MSBuildProjectDirectory", dir},  {"ProjectDir", dir + "/"},
        {"SolutionDir", dir + "/"},        {"ProjectFileName", plan.projectName + ".vcxproj"}};
    const EvaluatedProject project = EvaluateProject(path, doc, globals, initial);
    // The name checked is built from the globals, e.g. "Debug|Win32" by default.
    CheckConfiguration(project, path, globals["Configuration"] + "|" + globals["Platform"]);

    // An absent type means Application. Matching ignores case, and any other type such as
    // "Utility" throws.
    const std::string type = PropertyOr(project, "ConfigurationType", "Application");
    if (IsSet(type, {"Application"})) plan.kind = OutputKind::Program;
    else if (IsSet(type, {"DynamicLibrary"})) plan.kind = OutputKind::SharedLibrary;
    else if (IsSet(type, {"StaticLibrary"})) plan.kind = OutputKind::StaticLibrary;
    else throw QN::Exception(path + ": configuration type \"" + type + "\" is not supported");

    // Without OutDir, the Configuration property's value, e.g. "Release", is used as a folder
    // under the project directory.
    const std::string outDir =
        HostPath(PropertyOr(project, "OutDir", project.Property("Configuration")), dir);
    plan.intermediateDir =
        HostPath(PropertyOr(project, "IntDir", project.Property("Configuration")), dir);
    const std::string targetName = PropertyOr(project, "TargetName", plan.projectName);
    const std::string targetExt = PropertyOr(project, "TargetExt", OutputExtension(plan.kind));
    // Static libraries take their output and library settings from Lib definitions, every other
    // kind from Link.
    const std::string linkTool = plan.kind == OutputKind::StaticLibrary ? "Lib" : "Link";
    const std::string outputFile = project.Definition(linkTool, "OutputFile");
    // An explicit OutputFile wins; otherwise TargetName "core" with TargetExt ".dll" gives outDir
    // + "/core.dll".
    plan.output =
        outputFile.empty() ? outDir + "/" + targetName + targetExt : HostPath(outputFile, dir);
    if (plan.kind == OutputKind::SharedLibrary) {
        const std::string importLibrary = project.Definition("Link", "ImportLibrary");
        // Without an ImportLibrary, it sits beside the output as targetName + ".lib".
        plan.importLibrary = importLibrary.empty() ? outDir + "/" + targetName + ".lib"
                                                   : HostPath(importLibrary, dir);
    }

    const std::string characterSet = project.Property("CharacterSet");
    // Unicode or MultiByte supply the first defines; any other value adds no character-set define.
    // Toolchain and project defines follow in that order.
    if (IsSet(characterSet, {"Unicode"})) plan.defines = {"UNICODE", "_UNICODE"};
    else if (IsSet(characterSet, {"MultiByte"})) plan.defines = {"_MBCS"};
    for (const auto& define : ToolChainDefines(plan.kind == OutputKind::SharedLibrary))
        plan.defines.push_back(define);
    for (const auto& define :
         SplitDefines(project.Definition("ClCompile", "PreprocessorDefinitions")))
        plan.defines.push_back(define);
    for (const auto& folder :
         SplitList(project.Definition("ClCompile", "AdditionalIncludeDirectories"))) {
        plan.includeDirs.push_back(HostPath(folder, dir));
    }
    // Without an Optimization element MSBuild optimises for speed, as the Release groups rely on.
    plan.optimize = !IsSet(project.Definition("ClCompile", "Optimization"), {"Disabled"});
    // Any other format, or none, leaves debug information off.
    plan.debugInfo = IsSet(project.Definition("ClCompile", "DebugInformationFormat"),
                           {"ProgramDatabase", "EditAndContinue", "OldStyle"});
    // Level1, Level2 or an absent level do not count as all warnings.
    plan.allWarnings = IsSet(project.Definition("ClCompile", "WarningLevel"),
                             {"Level3", "Level4", "EnableAllWarnings"});
    // RTTI stays on unless the definition is exactly "false", ignoring case.
    plan.rtti = !IsSet(project.Definition("ClCompile", "RuntimeTypeInfo"), {"false"});

    for (const auto& folder :
         SplitList(project.Definition(linkTool, "AdditionalLibraryDirectories"))) {
        plan.libraryDirs.push_back(HostPath(folder, dir));
    }
    // Library names are kept as written; unlike the directories, they are not resolved to host
    // paths.
    plan.libraries = SplitList(project.Definition(linkTool, "AdditionalDependencies"));

    for (const auto& item : project.Items("ClCompile")) {
        // count is checked before at so that a missing metadata entry reads as "" and keeps the
        // source.
        if (IsSet(item.metadata.count("ExcludedFromBuild") ? item.metadata.at("ExcludedFromBuild")
                                                           : "",
                  {"true"}))
            continue;
        plan.sources.push_back(HostPath(item.include, dir));
    }
    for (const auto& item : project.Items("ProjectReference"))
        plan.references.push_back(HostPath(item.include, dir));
    return plan;
}

}  // namespace QN::msbuild
