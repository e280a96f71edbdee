/*
 * Builds the text of the Visual Studio 2005/2008 library project, each test module's console
 * project and the test user file. Both project writers emit the shared head, then one
 * Configuration element per kBuildConfigurations entry, then the shared tail with three fresh
 * filter identifiers from context.newUuid. A configuration is written in pieces whose order
 * matters: WriteConfigurationStart opens the Configuration tag, and WriteLeadingTools leaves the
 * compiler tool's tag open. WriteOptimization and the callers then add attributes, and
 * WriteCompilerRest closes the tag. The library's static or DLL form, its defines and its linker
 * or librarian tool all follow the configuration's dll flag.
 */
#include "designer/ide/vcproj_writer.h"

#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/ide_text.h"
#include "util/strings.h"
#include "designer/ide/vcproj_common.h"

#include <sstream>

namespace QN::Designer {

namespace {

// Looked up directly by c.index with no range check, so c.index must lie in 0 to 4.
const char* RuntimeLibrary(const BuildConfiguration& c) {
    static const char* const kValues[] = {"", "1", "3", "0", "2"};
    return kValues[c.index];
}

// Leaves the Configuration start tag open; the caller adds ConfigurationType and CharacterSet and
// writes the closing ">".
void WriteConfigurationStart(std::ostream& out, const BuildConfiguration& c, CompilerKind kind) {
    const std::string tag = VcprojTag(kind);
    out << "      <Configuration Name=\"" << c.name << "|Win32\"\n"
        << "          OutputDirectory=\"" << tag << "\\$(ConfigurationName)\"\n"
        << "          IntermediateDirectory=\"obj\\$(ProjectName)\\" << tag
        << "\\$(ConfigurationName)\"\n";
}

// Ends inside the VCCLCompilerTool element, whose remaining attributes are appended until
// WriteCompilerRest writes " />".
void WriteLeadingTools(std::ostream& out) {
    out << "\t\t\t<Tool Name=\"VCPreBuildEventTool\" />\n"
        << "\t\t\t<Tool Name=\"VCCustomBuildTool\" />\n"
        << "\t\t\t<Tool Name=\"VCXMLDataGeneratorTool\" />\n"
        << "\t\t\t<Tool Name=\"VCWebServiceProxyGeneratorTool\" />\n"
        << "\t\t\t<Tool Name=\"VCMIDLTool\" />\n"
        << "\t\t\t<Tool Name=\"VCCLCompilerTool\"\n"
        << "              AdditionalOptions=\"/vmg\"\n";
}

// Release configurations get inlining, speed, fiber-safe and whole-program attributes, while debug
// configurations get only Optimization="0".
void WriteOptimization(std::ostream& out, const BuildConfiguration& c) {
    if (!c.debug) {
        out << "\t\t\t\tInlineFunctionExpansion=\"2\"\n"
            << "\t\t\t\tFavorSizeOrSpeed=\"1\"\n"
            << "\t\t\t\tEnableFiberSafeOptimizations=\"true\"\n"
            << "\t\t\t\tWholeProgramOptimization=\"true\"\n";
    } else {
        out << "\t\t\t    Optimization=\"0\"\n";
    }
}

// From the runtime library to the end of the compiler tool; basicChecks is "" when left out.
void WriteCompilerRest(std::ostream& out, const BuildConfiguration& c,
                       const std::string& basicChecks) {
    // An empty basicChecks omits the attribute. The library passes "3" for DebugDll and "0" for
    // Debug, and tests pass "0" for both debug configurations; release configurations pass "".
    if (!basicChecks.empty()) out << "\t\t\t\tBasicRuntimeChecks=\"" << basicChecks << "\"\n";
    out << "\t\t\t\tRuntimeLibrary=\"" << RuntimeLibrary(c) << "\"\n";
    // Release configurations turn the buffer security check off and enable the enhanced
    // instruction set.
    if (!c.debug) {
        out << "\t\t\t\tBufferSecurityCheck=\"false\"\n"
            << "\t\t\t\tEnableEnhancedInstructionSet=\"1\"\n";
    }
    // Closes the compiler tool element. DebugInformationFormat is "3" in debug configurations and
    // "0" in release ones.
    out << "\t\t\t\tTreatWChar_tAsBuiltInType=\"true\"\n"
        << "\t\t\t\tForceConformanceInForLoopScope=\"true\"\n"
        << "\t\t\t\tRuntimeTypeInfo=\"true\"\n"
        << "\t\t\t\tUsePrecompiledHeader=\"0\"\n"
        << "\t\t\t\tWarningLevel=\"3\"\n"
        << "\t\t\t\tDebugInformationFormat=\"" << (c.debug ? "3" : "0") << "\" />\n";
}

// Returns defines for a static library with _LIB, or for a DLL with _WINDOWS, _USRDLL and
// NAME_EXPORTS. For a DebugDll build of "core" this gives
// WIN32;_DEBUG;_WINDOWS;_USRDLL;CORE_EXPORTS;_WIN32_WINNT=0x0400. The name is escaped here because
// VcprojDefines does not escape its fixed part.
std::string LibraryFixedDefines(const IdeContext& context, const BuildConfiguration& c) {
    const std::string build = c.debug ? "_DEBUG" : "NDEBUG";
    if (!c.dll) return "WIN32;" + build + ";_LIB;_WIN32_WINNT=0x0400";
    return "WIN32;" + build + ";_WINDOWS;_USRDLL;" +
           XmlEscape(QN::util::ToUpperAscii(context.name)) + "_EXPORTS;_WIN32_WINNT=0x0400";
}

void WriteLibraryConfiguration(std::ostream& out, const IdeContext& context,
                               const BuildConfiguration& c, CompilerKind kind) {
    WriteConfigurationStart(out, c, kind);
    // ConfigurationType and CharacterSet both follow c.dll: "2" and "1" for a DLL, "4" and "2" for
    // a static library.
    out << "          ConfigurationType=\"" << (c.dll ? "2" : "4") << "\"\n"
        << "          InheritedPropertySheets=\"\"\n";
    // Only ReleaseDll sets WholeProgramOptimization at the configuration level. Release gets /LTCG
    // on the librarian instead.
    if (c.index == ConfigurationIndex::ReleaseDll) out << "\t\t\tWholeProgramOptimization=\"1\"\n";
    out << "          CharacterSet=\"" << (c.dll ? "1" : "2") << "\">\n";
    WriteLeadingTools(out);
    WriteOptimization(out, c);
    // Debug configurations add MinimalRebuild and release configurations add ExceptionHandling, so
    // every configuration gets exactly one of the two.
    out << "\t\t\t\tAdditionalIncludeDirectories=\"" << VcprojIncludeFolders(context, c.index)
        << "\"\n"
        << "\t\t\t\tPreprocessorDefinitions=\""
        << VcprojDefines(context, c.index, LibraryFixedDefines(context, c)) << "\"\n"
        << (c.debug ? "\t\t\t\tMinimalRebuild=\"true\"\n" : "\t\t\t\tExceptionHandling=\"1\"\n");
    WriteCompilerRest(out, c, c.debug ? (c.index == ConfigurationIndex::DebugDll ? "3" : "0") : "");
    // The DLL configurations link with VCLinkerTool and the static ones archive with
    // VCLibrarianTool. Both get the same library-folder and dependency attributes.
    out << "\t\t\t<Tool Name=\"VCManagedResourceCompilerTool\" />\n"
        << "\t\t\t<Tool Name=\"VCResourceCompilerTool\" />\n"
        << "\t\t\t<Tool Name=\"VCPreLinkEventTool\" />\n"
        << "\t\t\t<Tool Name=\"" << (c.dll ? "VCLinkerTool" : "VCLibrarianTool") << "\"\n";
    // Only the static Release configuration passes /LTCG here.
    if (c.index == ConfigurationIndex::Release) out << "\t\t\t    AdditionalOptions=\"/LTCG\"\n";
    // An OutputFile is given only to static configurations, as $(OutDir)\<name>.lib.
    if (!c.dll)
        out << "\t\t\t    OutputFile=\"$(OutDir)\\" << XmlEscape(context.name) << ".lib\"\n";
    out << "\t\t\t\tAdditionalLibraryDirectories=\""
        << VcprojLibraryFolders(context, c.index, kind, false) << "\"\n"
        << "      AdditionalDependencies=\"" << VcprojDependencies(context, c.index) << "\"\n"
        << "\t\t\t/>\n"
        << "\t\t\t<Tool Name=\"VCALinkTool\" />\n"
        << "\t\t\t<Tool Name=\"VCXDCMakeTool\" />\n"
        << "\t\t\t<Tool Name=\"VCBscMakeTool\" />\n"
        << "\t\t\t<Tool Name=\"VCFxCopTool\" />\n"
        << "\t\t\t<Tool Name=\"VCPostBuildEventTool\"\t/>\n"
        << "\t    </Configuration>\n";
}

// All parts are literals, so nothing needs escaping. DebugDll, for example, gives
// WIN32;_DEBUG;_CONSOLE;ORN_USE_DLL, and the DLL configurations add ORN_USE_DLL.
std::string TestFixedDefines(const BuildConfiguration& c) {
    return std::string("WIN32;") + (c.debug ? "_DEBUG" : "NDEBUG") + ";_CONSOLE" +
           (c.dll ? ";ORN_USE_DLL" : "");
}

void WriteTestConfiguration(std::ostream& out, const IdeContext& context,
                            const BuildConfiguration& c, CompilerKind kind) {
    WriteConfigurationStart(out, c, kind);
    // Every test configuration is the same project type and character set whatever c.dll is,
    // unlike the library.
    out << "          ConfigurationType=\"1\"\n"
        << "          CharacterSet=\"2\">\n";
    WriteLeadingTools(out);
    WriteOptimization(out, c);
    out << "\t\t\t\tAdditionalIncludeDirectories=\"" << VcprojIncludeFolders(context, c.index)
        << "\"\n"
        << "\t\t\t\tPreprocessorDefinitions=\""
        << VcprojDefines(context, c.index, TestFixedDefines(c)) << "\"\n";
    // The release builds have exception handling where the debug builds check the run time.
    if (!c.debug) out << "\t\t\t\tExceptionHandling=\"1\"\n";
    // Release configurations omit the basic-checks attribute, and both debug configurations pass
    // "0".
    WriteCompilerRest(out, c, c.debug ? "0" : "");
    out << "\t\t\t<Tool Name=\"VCLinkerTool\"\n";
    // Both release configurations, static and DLL, link with /LTCG.
    if (!c.debug) out << "              AdditionalOptions=\"/LTCG\"\n";
    // withOwnOutput is true so that the test links against the library project's VC8 or VC9 output
    // folder for the same configuration.
    out << "\t\t\t\tAdditionalLibraryDirectories=\""
        << VcprojLibraryFolders(context, c.index, kind, true) << "\"\n"
        << "\t\t\t\tGenerateDebugInformation=\"true\"\n"
        << "\t\t\t\tSubSystem=\"1\"\n";
    if (!c.debug) {
        out << "\t\t\t\tOptimizeReferences=\"2\"\n"
            << "\t\t\t\tEnableCOMDATFolding=\"2\"\n";
    }
    // The address randomization and data execution attributes are written only for the 2008
    // format.
    if (IsVs2008(kind)) {
        out << "\t\t\t\tRandomizedBaseAddress=\"1\"\n"
            << "\t\t\t\tDataExecutionPrevention=\"0\"\n";
    }
    out << "\t\t\t\tTargetMachine=\"1\"\n"
        << "\t\t\t/>\n";
    // The remaining tools are written in this fixed order, each as an empty element.
    for (const char* tool :
         {"VCAppVerifierTool", "VCWebDeploymentTool", "VCManagedResourceCompilerTool",
          "VCResourceCompilerTool", "VCPreLinkEventTool", "VCALinkTool", "VCManifestTool",
          "VCXDCMakeTool", "VCBscMakeTool", "VCFxCopTool"}) {
        out << "\t\t\t<Tool Name=\"" << tool << "\" />\n";
    }
    out << "\t\t\t<Tool Name=\"VCPostBuildEventTool\"\t/>\n"
        << "\t    </Configuration>\n";
}

}  // namespace

// Only the library project starts with the byte-order mark; EmitTestVcproj writes none.
std::string EmitLibraryVcproj(const IdeContext& context, CompilerKind kind) {
    std::ostringstream out;
    out << kBom;
    WriteVcprojHead(out, context.name, context.uuid, kind);
    for (const BuildConfiguration& c : kBuildConfigurations) {
        WriteLibraryConfiguration(out, context, c, kind);
    }
    // dllmacro comes first, then each library module's .cpp and .h in the order of
    // context.libraryModules.
    std::vector<std::string> sources{"dllmacro.cpp"};
    std::vector<std::string> headers{"dllmacro.h"};
    for (const IdeModule& module : context.libraryModules) {
        sources.push_back(module.name + ".cpp");
        headers.push_back(module.name + ".h");
    }
    // Each filter's identifier is made as that filter is written.
    std::vector<std::string> ids;
    // Three identifiers are made for the Source, Header and Resource filters, in that order. Each
    // call of this function makes new ones.
    for (int i = 0; i < 3; ++i) ids.push_back(context.newUuid());
    WriteVcprojTail(out, sources, headers, ids);
    return out.str();
}

// The module supplies the project's name and identifier. The include folders, defines and library
// folders come from the whole context.
std::string EmitTestVcproj(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    std::ostringstream out;
    WriteVcprojHead(out, module.name, module.uuid, kind);
    for (const BuildConfiguration& c : kBuildConfigurations) {
        WriteTestConfiguration(out, context, c, kind);
    }
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(context.newUuid());
    WriteVcprojTail(out, {module.name + ".cpp"}, {module.name + ".h"}, ids);
    return out.str();
}

// For module "t1" on computer HOST and user USER this gives "t1.vcproj.HOST.USER.user".
std::string VcprojUserFileName(const IdeContext& context, const IdeModule& module) {
    return module.name + ".vcproj." + context.computerName + "." + context.userName + ".user";
}

// Takes no module, so every test module's user file has the same text. Each configuration's
// debugger runs $(TargetPath) remotely on context.computerName.
std::string EmitVcprojUser(const IdeContext& context, CompilerKind kind) {
    const std::string tag = VcprojTag(kind);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
        << "<VisualStudioUserFile\n"
        << "\tProjectType=\"Visual C++\"\n"
        << "\tVersion=\"" << (IsVs2008(kind) ? "9" : "8") << ".00\"\n"
        << "\tShowAllFiles=\"false\"\n"
        << "\t>\n"
        << "\t<Configurations>\n";
    for (const BuildConfiguration& c : kBuildConfigurations) {
        std::string environment;
        // Only DLL configurations set PATH, through RuntimePath with the VC8 or VC9 tag and the
        // configuration name. Static configurations leave Environment empty.
        if (c.dll) environment = "PATH=" + XmlEscape(RuntimePath(context, tag, c.name));
        out << "\t\t<Configuration\n"
            << "\t\t\tName=\"" << c.name << "|Win32\"\n"
            << "\t\t\t>\n"
            << "\t\t\t<DebugSettings\n"
            << "\t\t\t\tCommand=\"$(TargetPath)\"\n"
            << "\t\t\t\tWorkingDirectory=\"\"\n"
            << "\t\t\t\tCommandArguments=\"\"\n"
            << "\t\t\t\tAttach=\"false\"\n"
            << "\t\t\t\tDebuggerType=\"3\"\n"
            << "\t\t\t\tRemote=\"1\"\n"
            << "\t\t\t\tRemoteMachine=\"" << XmlEscape(context.computerName) << "\"\n"
            << "\t\t\t\tRemoteCommand=\"\"\n"
            << "\t\t\t\tHttpUrl=\"\"\n"
            << "\t\t\t\tPDBPath=\"\"\n"
            << "\t\t\t\tSQLDebugging=\"\"\n"
            << "\t\t\t\tEnvironment=\"" << environment << "\"\n"
            << "\t\t\t\tEnvironmentMerge=\"true\"\n"
            << "\t\t\t\tDebuggerFlavor=\"" << (c.index == ConfigurationIndex::Debug ? "" : "0")
            << "\"\n"
            << "\t\t\t\tMPIRunCommand=\"\"\n"
            << "\t\t\t\tMPIRunArguments=\"\"\n"
            << "\t\t\t\tMPIRunWorkingDirectory=\"\"\n"
            << "\t\t\t\tApplicationCommand=\"\"\n"
            << "\t\t\t\tApplicationArguments=\"\"\n"
            << "\t\t\t\tShimCommand=\"\"\n"
            << "\t\t\t\tMPIAcceptMode=\"\"\n"
            << "\t\t\t\tMPIAcceptFilter=\"\"\n"
            << "\t\t\t/>\n"
            << "\t\t</Configuration>\n";
    }
    // Closes the Configurations and root elements, with no line feed after the last tag.
    out << "\t</Configurations>\n"
        << "</VisualStudioUserFile>";
    return out.str();
}

}  // namespace QN::Designer
