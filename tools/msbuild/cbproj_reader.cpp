/*
 * Reads a C++Builder project into a BuildPlan. Its properties are evaluated with the project name
 * and folder preset. Config must then be Debug or Release, and ProjectType must map to one of
 * three output kinds. Output, import library and intermediate folder are placed through HostPath
 * against the project folder. Defines, include and library folders, optimization and debug info
 * come from project properties, and the sources from the CppCompile items that are source files.
 */
#include "tools/msbuild/project_reader.h"
#include "tools/msbuild/project_values.h"

#include "util/strings.h"

namespace QN::msbuild {

namespace {

// Any casing of "true" counts; every other value, the empty one included, is false.
bool IsTrue(const std::string& value) { return util::EqualsIgnoringAsciiCase(value, "true"); }

}  // namespace

BuildPlan ReadCbproj(const std::string& path, const util::XmlDocument& doc,
                     const NameValues& properties) {
    BuildPlan plan = StartPlan(path, doc, "Project", "an MSBuild project");
    const std::string dir = ProjectDirectory(plan);

    // The configuration comes as /p:config=; the project's own default applies without it.
    const NameValues initial{{"MSBuildProjectName", plan.projectName},
                             {"MSBuildProjectDirectory", dir}};
    const EvaluatedProject project = EvaluateProject(path, doc, properties, initial);
    const std::string config = project.Property("Config");
    // Compared ignoring case, so "debug" passes; an empty Config fails here, with "" quoted in the
    // message.
    if (!util::EqualsIgnoringAsciiCase(config, "Debug") &&
        !util::EqualsIgnoringAsciiCase(config, "Release")) {
        throw QN::Exception(path + ": the project has no configuration \"" + config +
                            "\" (it has Debug, Release)");
    }

    const std::string type = project.Property("ProjectType");
    if (util::EqualsIgnoringAsciiCase(type, "CppConsoleApplication"))
        plan.kind = OutputKind::Program;
    else if (util::EqualsIgnoringAsciiCase(type, "VCppStyleDll"))
        plan.kind = OutputKind::SharedLibrary;
    else if (util::EqualsIgnoringAsciiCase(type, "CppStaticLibrary"))
        plan.kind = OutputKind::StaticLibrary;
    else if (util::EqualsIgnoringAsciiCase(type, "CppPackage")) {
        throw QN::Exception(
            path + ": C++Builder package projects (CppPackage, .bpl) cannot be built on Linux");
    } else {
        throw QN::Exception(path + ": project type \"" + type + "\" is not supported");
    }

    // An empty OutputName falls back to the project name: project N built as a shared library
    // gives outDir/N plus OutputExtension, and its import library outDir/N.lib.
    const std::string outputName =
        project.Property("OutputName").empty() ? plan.projectName : project.Property("OutputName");
    const std::string outDir = HostPath(project.Property("FinalOutputDir"), dir);
    plan.output = outDir + "/" + outputName + OutputExtension(plan.kind);
    if (plan.kind == OutputKind::SharedLibrary)
        plan.importLibrary = outDir + "/" + outputName + ".lib";
    const std::string intermediate = project.Property("IntermediateOutputDir");
    // Without IntermediateOutputDir the folder is obj\N\Debug, written the Windows way and turned
    // into a host path under the project folder.
    plan.intermediateDir = HostPath(
        intermediate.empty() ? "obj\\" + plan.projectName + "\\" + config : intermediate, dir);

    // The tool chain's defines come first, then the project's own, in the order they are written.
    plan.defines = ToolChainDefines(false);
    for (const auto& define : SplitDefines(project.Property("Defines")))
        plan.defines.push_back(define);
    for (const auto& folder : SplitList(project.Property("IncludePath")))
        plan.includeDirs.push_back(HostPath(folder, dir));
    for (const auto& folder : SplitList(project.Property("ILINK_LibraryPath")))
        plan.libraryDirs.push_back(HostPath(folder, dir));
    // Optimization stays on unless the project disables it; debug info is on when either debug
    // flag is true.
    plan.optimize = !IsTrue(project.Property("BCC_DisableOptimizations"));
    plan.debugInfo = IsTrue(project.Property("BCC_SourceDebuggingOn")) ||
                     IsTrue(project.Property("BCC_DebugLineNumbers"));
    plan.allWarnings = true;

    for (const auto& item : project.Items("CppCompile")) {
        // Package imports (.bpi) and libraries listed as compile items have no meaning without
        // packages; only sources are compiled.
        if (IsSourceFile(item.include)) plan.sources.push_back(HostPath(item.include, dir));
    }
    return plan;
}

}  // namespace QN::msbuild
