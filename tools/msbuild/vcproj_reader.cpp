/*
 * Builds a plan from a Visual Studio 2005/2008 project. It picks the configuration that the
 * command line's Configuration and Platform name and fills a macro table from it. Through that
 * table it then reads the librarian or linker tool and the compiler tool's attributes. Sources
 * come from File elements anywhere under Files. Values are expanded by ExpandMacros, not by an
 * EvaluatedProject, so no Condition is read here.
 */
#include "tools/msbuild/project_reader.h"
#include "tools/msbuild/project_values.h"

#include "util/strings.h"

namespace QN::msbuild {

namespace {

std::string AttributeOr(const util::XmlElement& element, const char* name,
                        const std::string& fallback) {
    const std::string* value = element.Attribute(name);
    return value ? *value : fallback;
}

// Tool names compare exactly and the first match wins; nullptr lets callers treat a missing tool
// as having empty attributes.
const util::XmlElement* FindTool(const util::XmlElement& configuration, const char* toolName) {
    for (const auto* tool : configuration.Children("Tool")) {
        const std::string* name = tool->Attribute("Name");
        if (name && *name == toolName) return tool;
    }
    return nullptr;
}

// Files may sit in filters nested to any depth.
void CollectSources(const util::XmlElement& element, std::vector<std::string>& sources) {
    // Only File and Filter children count; a File's RelativePath is kept as written when
    // IsSourceFile accepts it.
    for (const auto& child : element.children) {
        if (child.name == "File") {
            const std::string* path = child.Attribute("RelativePath");
            if (path && IsSourceFile(*path)) sources.push_back(*path);
        } else if (child.name == "Filter") {
            CollectSources(child, sources);
        }
    }
}

}  // namespace

BuildPlan ReadVcproj(const std::string& path, const util::XmlDocument& doc,
                     const NameValues& properties) {
    BuildPlan plan = StartPlan(path, doc, "VisualStudioProject", "a Visual Studio project");
    const std::string dir = ProjectDirectory(plan);

    // Without these properties the configuration sought is Debug|Win32.
    const auto configurationIt = properties.find("Configuration");
    const auto platformIt = properties.find("Platform");
    const std::string configurationName =
        configurationIt == properties.end() ? "Debug" : configurationIt->second;
    const std::string platformName = platformIt == properties.end() ? "Win32" : platformIt->second;
    const std::string wanted = configurationName + "|" + platformName;

    const util::XmlElement* configuration = nullptr;
    std::string known;
    if (const auto* configurations = doc.root.Child("Configurations")) {
        for (const auto* candidate : configurations->Children("Configuration")) {
            const std::string name = AttributeOr(*candidate, "Name", "");
            // Names compare ignoring ASCII case, and the last match wins; every name is gathered
            // for the error message.
            if (util::EqualsIgnoringAsciiCase(name, wanted)) configuration = candidate;
            known += (known.empty() ? "" : ", ") + name;
        }
    }
    if (!configuration) {
        throw QN::Exception(path + ": the project has no configuration \"" + wanted + "\"" +
                            (known.empty() ? std::string() : " (it has " + known + ")"));
    }

    // ProjectDir and SolutionDir are both the project folder with a trailing "/", so for a project
    // in /w the default OutDir "$(SolutionDir)$(ConfigurationName)" becomes /w/Debug.
    NameValues macros{{"ConfigurationName", configurationName},
                      {"PlatformName", platformName},
                      {"ProjectName", plan.projectName},
                      {"ProjectDir", dir + "/"},
                      {"SolutionDir", dir + "/"},
                      {"Configuration", configurationName},
                      {"Platform", platformName}};
    // OutDir and IntDir enter the table before any tool attribute is expanded, so OutputFile may
    // use $(OutDir).
    macros["OutDir"] = ExpandMacros(
        AttributeOr(*configuration, "OutputDirectory", "$(SolutionDir)$(ConfigurationName)"),
        macros);
    macros["IntDir"] = ExpandMacros(
        AttributeOr(*configuration, "IntermediateDirectory", "$(ConfigurationName)"), macros);
    const auto value = [&macros](const util::XmlElement* element, const char* name) {
        return element ? ExpandMacros(AttributeOr(*element, name, ""), macros) : std::string();
    };

    // A missing ConfigurationType reads as "1"; any value other than 1, 2 or 4 is refused.
    const std::string type = AttributeOr(*configuration, "ConfigurationType", "1");
    if (type == "1") plan.kind = OutputKind::Program;
    else if (type == "2") plan.kind = OutputKind::SharedLibrary;
    else if (type == "4") plan.kind = OutputKind::StaticLibrary;
    else throw QN::Exception(path + ": configuration type " + type + " is not supported");

    const std::string outDir = HostPath(macros["OutDir"], dir);
    // The default IntDir, Debug, becomes a folder under the project folder through HostPath.
    plan.intermediateDir = HostPath(macros["IntDir"], dir);
    const util::XmlElement* linkTool =
        FindTool(*configuration,
                 plan.kind == OutputKind::StaticLibrary ? "VCLibrarianTool" : "VCLinkerTool");
    const std::string outputFile = value(linkTool, "OutputFile");
    // Without OutputFile, the output sits in OutDir under the project's name with
    // OutputExtension's suffix for the kind.
    plan.output = outputFile.empty() ? outDir + "/" + plan.projectName + OutputExtension(plan.kind)
                                     : HostPath(outputFile, dir);
    if (plan.kind == OutputKind::SharedLibrary) {
        const std::string importLibrary = value(linkTool, "ImportLibrary");
        plan.importLibrary = importLibrary.empty() ? outDir + "/" + plan.projectName + ".lib"
                                                   : HostPath(importLibrary, dir);
    }

    const std::string characterSet = AttributeOr(*configuration, "CharacterSet", "0");
    // These assign rather than append, so the character-set defines come first, then the
    // tool-chain ones, then the project's own; any other CharacterSet adds none.
    if (characterSet == "1") plan.defines = {"UNICODE", "_UNICODE"};
    else if (characterSet == "2") plan.defines = {"_MBCS"};
    for (const auto& define : ToolChainDefines(plan.kind == OutputKind::SharedLibrary))
        plan.defines.push_back(define);

    const util::XmlElement* compiler = FindTool(*configuration, "VCCLCompilerTool");
    for (const auto& define : SplitDefines(value(compiler, "PreprocessorDefinitions")))
        plan.defines.push_back(define);
    for (const auto& folder : SplitList(value(compiler, "AdditionalIncludeDirectories"))) {
        plan.includeDirs.push_back(HostPath(folder, dir));
    }
    // Without an Optimization attribute the configuration optimises for speed, like the Release
    // configurations that leave it out.
    const std::string optimization = compiler ? AttributeOr(*compiler, "Optimization", "2") : "2";
    // Only "0" turns optimisation off.
    plan.optimize = optimization != "0";
    const std::string debugFormat = value(compiler, "DebugInformationFormat");
    // Formats 1, 3 and 4 give debug information; 0 or a missing attribute gives none.
    plan.debugInfo = debugFormat == "1" || debugFormat == "3" || debugFormat == "4";
    const std::string warningLevel = value(compiler, "WarningLevel");
    plan.allWarnings = warningLevel == "3" || warningLevel == "4";
    // RTTI stays on unless the attribute says false in any case; a missing attribute means on.
    plan.rtti = !util::EqualsIgnoringAsciiCase(value(compiler, "RuntimeTypeInfo"), "false");

    for (const auto& folder : SplitList(value(linkTool, "AdditionalLibraryDirectories"))) {
        plan.libraryDirs.push_back(HostPath(folder, dir));
    }
    // Libraries keep their names as written, with no HostPath, so kernel32.lib stays as it is.
    plan.libraries = SplitQuotedWords(value(linkTool, "AdditionalDependencies"));

    std::vector<std::string> sources;
    if (const auto* files = doc.root.Child("Files")) CollectSources(*files, sources);
    // Sources keep document order and are resolved against the project folder.
    for (const auto& source : sources) plan.sources.push_back(HostPath(source, dir));
    return plan;
}

}  // namespace QN::msbuild
