/*
 * Writes the Visual Studio 2010 project of a test module as MSBuild XML text, along with the user
 * file that sets the debugger's environment. EmitTestVcxproj calls the writers in the order the
 * project file needs: head, configuration groups, props import, property sheets, output folders,
 * one ItemDefinitionGroup per configuration, then the item groups. The configuration and
 * property-sheet groups follow kReleaseFirst, while the output folders and definition groups
 * follow kBuildConfigurations. Helpers from vcxproj_common supply the platform, the conditions and
 * the per-configuration include, define and library lines.
 */
#include "designer/ide/vcxproj_test_writer.h"

#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/ide_text.h"
#include "designer/ide/vcxproj_common.h"

#include <sstream>

namespace QN::Designer {

namespace {

// The configuration and property-sheet groups list the release configurations first.
constexpr BuildConfiguration kReleaseFirst[] = {kBuildConfigurations[2], kBuildConfigurations[3],
                                                kBuildConfigurations[0], kBuildConfigurations[1]};

// Only the platform name Win32 gives MachineX86; any other name, x64 included, gives MachineX64.
std::string TargetMachineLine(const VcxPlatform& p) {
    return std::string("      <TargetMachine>") +
           (p.platform == "Win32" ? "MachineX86" : "MachineX64") + "</TargetMachine>\n";
}

// Opens the group only: each caller writes its ClCompile and Link elements and then the closing
// tag itself.
void OpenDefinitionGroup(std::ostream& out, const BuildConfiguration& c, const VcxPlatform& p) {
    out << "  <ItemDefinitionGroup Condition=\"" << ConfigurationCondition(c.name, p.platform)
        << "\">\n";
}

// The fixed defines handed to VcxDefinesLine along with the configuration's own list. With
// p.windowsDefine W, ReleaseDll gives W;NDEBUG;_CONSOLE;ORN_USE_DLL and Debug gives
// W;_DEBUG;_CONSOLE.
std::string FixedDefines(const BuildConfiguration& c, const VcxPlatform& p) {
    return p.windowsDefine + (c.debug ? ";_DEBUG" : ";NDEBUG") + ";_CONSOLE" +
           (c.dll ? ";ORN_USE_DLL" : "");
}

// Shared by the Debug and DebugDll groups; c picks the condition, the list entries and the runtime
// library.
void WriteDebugKindDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind,
                               const BuildConfiguration& c) {
    // The platform comes from kind, as in EmitTestVcxproj, so these conditions match the
    // configuration groups written for the same kind.
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, c, p);
    // Index 2 is ConfigurationIndex::DebugDll, which gets the DLL runtime MultiThreadedDebugDLL;
    // Debug (index 1) gets the static MultiThreadedDebug.
    out << "    <ClCompile>\n"
        << "      <Optimization>Disabled</Optimization>\n"
        << VcxIncludeLine(context, c.index) << kVcxVmgLine
        << VcxDefinesLine(context, c.index, FixedDefines(c, p))
        << "      <MinimalRebuild>true</MinimalRebuild>\n"
        << "      <BasicRuntimeChecks>Default</BasicRuntimeChecks>\n"
        << "      <RuntimeLibrary>"
        << (c.index == 2 ? "MultiThreadedDebugDLL" : "MultiThreadedDebug") << "</RuntimeLibrary>\n"
        << kVcxLanguageLines << "      <PrecompiledHeader>NotUsing</PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat>ProgramDatabase</DebugInformationFormat>\n"
        << "      <CompileAsManaged>false</CompileAsManaged>\n"
        << "      <FunctionLevelLinking>false</FunctionLevelLinking>\n"
        << "      <FloatingPointExceptions>false</FloatingPointExceptions>\n"
        << "      <OpenMPSupport></OpenMPSupport>\n"
        << "      <MultiProcessorCompilation>false</MultiProcessorCompilation>\n"
        << "    </ClCompile>\n"
        << "    <Link>\n"
        << VcxLibraryFoldersLine(context, c.index, p, true)
        << "      <GenerateDebugInformation>true</GenerateDebugInformation>\n"
        << "      <SubSystem>Console</SubSystem>\n"
        << TargetMachineLine(p) << "      <LinkStatus>false</LinkStatus>\n"
        << "    </Link>\n"
        << "  </ItemDefinitionGroup>\n";
}

// Shared by the Release and ReleaseDll groups: optimised, with the debug-information format
// written empty, and references and COMDATs folded at link time.
void WriteReleaseKindDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind,
                                 const BuildConfiguration& c) {
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, c, p);
    // Index 4 is ReleaseDll and takes MultiThreadedDLL; Release (index 3) takes the static
    // MultiThreaded runtime.
    out << "    <ClCompile>\n"
        << kVcxReleaseOptimizationLines << VcxIncludeLine(context, c.index) << kVcxVmgLine
        << VcxDefinesLine(context, c.index, FixedDefines(c, p))
        << "      <ExceptionHandling>Sync</ExceptionHandling>\n"
        << "      <RuntimeLibrary>" << (c.index == 4 ? "MultiThreadedDLL" : "MultiThreaded")
        << "</RuntimeLibrary>\n"
        << kVcxSseLines << kVcxLanguageLines
        << "      <PrecompiledHeader>NotUsing</PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat>\n"
        << "      </DebugInformationFormat>\n"
        << "      <CompileAsManaged>false</CompileAsManaged>\n"
        << "      <MultiProcessorCompilation>false</MultiProcessorCompilation>\n"
        << "    </ClCompile>\n"
        << "    <Link>\n"
        << VcxLibraryFoldersLine(context, c.index, p, true)
        << "      <GenerateDebugInformation>false</GenerateDebugInformation>\n"
        << "      <SubSystem>Console</SubSystem>\n"
        << "      <OptimizeReferences>true</OptimizeReferences>\n"
        << "      <EnableCOMDATFolding>true</EnableCOMDATFolding>\n"
        << TargetMachineLine(p) << "      <LinkStatus>false</LinkStatus>\n"
        << "    </Link>\n"
        << "  </ItemDefinitionGroup>\n";
}

}  // namespace

// One Configuration group per configuration, release ones first; every one builds a Unicode
// console Application.
std::ostream& WriteTestConfigurationGroups(std::ostream& out, const std::string& platform) {
    for (const BuildConfiguration& c : kReleaseFirst) {
        out << "  <PropertyGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\" Label=\"Configuration\">\n"
            << "    <ConfigurationType>Application</ConfigurationType>\n"
            << "    <CharacterSet>Unicode</CharacterSet>\n";
        // Indexes 3 and 4 are Release and ReleaseDll, the only ones given whole-program
        // optimisation.
        if (c.index >= 3) out << "    <WholeProgramOptimization>true</WholeProgramOptimization>\n";
        out << "  </PropertyGroup>\n";
    }
    return out;
}

// Each configuration imports the user property sheet, in the same release-first order as the
// configuration groups.
std::ostream& WriteTestPropertySheets(std::ostream& out, const std::string& platform) {
    for (const BuildConfiguration& c : kReleaseFirst) {
        out << "  <ImportGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\" Label=\"PropertySheets\">\n"
            << kVcxUserPropsImport << " />\n"
            << "  </ImportGroup>\n";
    }
    return out;
}

std::ostream& WriteTestOutputDirs(std::ostream& out, const std::string& platform) {
    const VcxPlatform p = VcxPlatformNamed(platform);
    out << "  <PropertyGroup Label=\"UserMacros\" />\n";
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "  <PropertyGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\">\n"
            << "    <OutDir>" << p.outputFolderSeparated << "</OutDir>\n"
            << "    <IntDir>obj\\$(ProjectName)\\" << p.outputFolderSeparated << "</IntDir>\n"
            << "    <LinkIncremental>false</LinkIncremental>\n"
            << "  </PropertyGroup>\n";
    }
    return out;
}

// The four wrappers bind kBuildConfigurations entries 0 to 3, which are Debug, DebugDll, Release
// and ReleaseDll.
void WriteTestDebugDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    WriteDebugKindDefinitions(out, context, kind, kBuildConfigurations[0]);
}

void WriteTestDebugDllDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    WriteDebugKindDefinitions(out, context, kind, kBuildConfigurations[1]);
}

void WriteTestReleaseDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    WriteReleaseKindDefinitions(out, context, kind, kBuildConfigurations[2]);
}

void WriteTestReleaseDllDefinitions(std::ostream& out, const IdeContext& context,
                                    CompilerKind kind) {
    WriteReleaseKindDefinitions(out, context, kind, kBuildConfigurations[3]);
}

// The text is built in memory and returned; each writer appends the next block, so the calls must
// keep this order.
std::string EmitTestVcxproj(const IdeContext& context, const IdeModule& module, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    // The escaped name goes into the source and header paths, while WriteVcxprojHead gets
    // module.name as it stands.
    const std::string name = XmlEscape(module.name);
    std::ostringstream out;
    WriteVcxprojHead(out, p.platform, module.uuid, module.name, "ORNProj");
    WriteTestConfigurationGroups(out, p.platform);
    WriteVcxprojPropsImport(out);
    WriteTestPropertySheets(out, p.platform);
    WriteTestOutputDirs(out, p.platform);
    WriteTestDebugDefinitions(out, context, kind);
    WriteTestDebugDllDefinitions(out, context, kind);
    WriteTestReleaseDefinitions(out, context, kind);
    WriteTestReleaseDllDefinitions(out, context, kind);
    // The test's .cpp and .h are named after the module and lie beside the project. The reference
    // names the library project by file and braced UUID, and ReferenceOutputAssembly false keeps
    // its output from being taken as an assembly.
    out << "  <ItemGroup>\n"
        << "    <ClCompile Include=\".\\" << name << ".cpp\" />\n"
        << "  </ItemGroup>\n"
        << "  <ItemGroup>\n"
        << "    <ClInclude Include=\".\\" << name << ".h\" />\n"
        << "  </ItemGroup>\n"
        << "  <ItemGroup>\n"
        << "    <ProjectReference Include=\"" << XmlEscape(context.name) << ".vcxproj\">\n"
        << "      <Project>{" << XmlEscape(context.uuid) << "}</Project>\n"
        << "      <ReferenceOutputAssembly>false</ReferenceOutputAssembly>\n"
        << "    </ProjectReference>\n"
        << "  </ItemGroup>\n";
    WriteVcxprojEnd(out);
    return out.str();
}

// For the two DLL configurations only, the debugger's Path is set to the runtime folder, and the
// environment already in effect follows on the next line.
std::string EmitVcxprojUser(const IdeContext& context, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    std::ostringstream out;
    out << kBom << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<Project ToolsVersion=\"4.0\" xmlns=\"" << kMSBuildNamespace << "\">\n";
    for (const char* configuration : {"ReleaseDll", "DebugDll"}) {
        out << "  <PropertyGroup Condition=\"" << ConfigurationCondition(configuration, p.platform)
            << "\">\n"
            << "    <LocalDebuggerEnvironment>Path="
            << XmlEscape(RuntimePath(context, p.tag, configuration)) << "\n"
            << "$(LocalDebuggerEnvironment)</LocalDebuggerEnvironment>\n"
            << "    <DebuggerFlavor>WindowsLocalDebugger</DebuggerFlavor>\n";
        // Converting to std::string makes this a text comparison, since comparing two const char*
        // would compare addresses. Only DebugDll merges the debugger environment with the one it
        // starts from.
        if (std::string(configuration) == "DebugDll") {
            out << "    <LocalDebuggerMergeEnvironment>true</LocalDebuggerMergeEnvironment>\n";
        }
        out << "  </PropertyGroup>\n";
    }
    // No newline follows the closing tag.
    out << "</Project>";
    return out.str();
}

}  // namespace QN::Designer
