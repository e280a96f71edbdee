/*
 * Writes the Visual Studio 2010 library project: a static library in the Debug and Release
 * configurations and a DLL in DebugDll and ReleaseDll. EmitLibraryVcxproj calls the section
 * writers in a fixed order: head, configuration property groups, C++ properties' import, property
 * sheets, user macros, output folders, then one item-definition group per configuration, then the
 * file items and the end. The kind's platform is passed as a string to the per-platform writers;
 * WriteLibOutputDirs turns that string back into a VcxPlatform through VcxPlatformNamed. Static
 * groups end with a Lib section and DLL groups with a Link section, and both list the same library
 * folders and dependencies.
 */
#include "designer/ide/vcxproj_library_writer.h"

#include "designer/ide/ide_text.h"
#include "util/strings.h"
#include "designer/ide/vcxproj_common.h"

#include <sstream>

namespace QN::Designer {

namespace {

// Opens the group with the configuration's condition; the caller must write the closing tag.
void OpenDefinitionGroup(std::ostream& out, const char* configuration, const VcxPlatform& p) {
    out << "  <ItemDefinitionGroup Condition=\""
        << ConfigurationCondition(configuration, p.platform) << "\">\n";
}

// "core" gives "CORE_EXPORTS". The name is upper-cased in ASCII, then escaped.
std::string ExportsDefine(const IdeContext& context) {
    return XmlEscape(QN::util::ToUpperAscii(context.name)) + "_EXPORTS";
}

// Used by the static configurations. It names the output $(OutDir)<name>.lib; $(OutDir) already
// ends with a backslash.
void WriteLibSection(std::ostream& out, const IdeContext& context, unsigned c,
                     const VcxPlatform& p) {
    out << "    <Lib>\n"
        << "      <OutputFile>$(OutDir)" << XmlEscape(context.name) << ".lib</OutputFile>\n"
        << VcxLibraryFoldersLine(context, c, p, false) << VcxDependenciesLines(context, c)
        << "    </Lib>\n";
}

// Used by the DLL configurations, which link as a Windows subsystem with debug information.
void WriteLinkSection(std::ostream& out, const IdeContext& context, unsigned c,
                      const VcxPlatform& p) {
    out << "    <Link>\n"
        << "      <SubSystem>Windows</SubSystem>\n"
        << "      <GenerateDebugInformation>true</GenerateDebugInformation>\n"
        << VcxLibraryFoldersLine(context, c, p, false) << VcxDependenciesLines(context, c)
        << "    </Link>\n";
}

}  // namespace

// Both release configurations get whole-program optimization. The configuration type follows
// c.dll, and every configuration uses Unicode.
std::ostream& WriteLibConfigurationGroups(std::ostream& out, const std::string& platform) {
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "  <PropertyGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\" Label=\"Configuration\">\n"
            << "    <ConfigurationType>" << (c.dll ? "DynamicLibrary" : "StaticLibrary")
            << "</ConfigurationType>\n";
        if (!c.debug) out << "    <WholeProgramOptimization>true</WholeProgramOptimization>\n";
        out << "    <CharacterSet>Unicode</CharacterSet>\n"
            << "  </PropertyGroup>\n";
    }
    return out;
}

// DLL configurations close the user-props import bare, while static ones add the
// LocalAppDataPlatform label.
std::ostream& WriteLibPropertySheets(std::ostream& out, const std::string& platform) {
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "  <ImportGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\" Label=\"PropertySheets\">\n"
            << kVcxUserPropsImport << (c.dll ? " />" : " Label=\"LocalAppDataPlatform\"/>") << "\n"
            << "  </ImportGroup>\n";
    }
    return out;
}

std::ostream& WriteLibOutputDirs(std::ostream& out, const std::string& platform) {
    const VcxPlatform p = VcxPlatformNamed(platform);
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "  <PropertyGroup Condition=\"" << ConfigurationCondition(c.name, platform)
            << "\">\n"
            << "    <LinkIncremental>false</LinkIncremental>\n"
            << "    <OutDir>" << p.outputFolderSeparated << "</OutDir>\n"
            << "    <IntDir>obj\\$(ProjectName)\\" << p.outputFolderSeparated << "</IntDir>\n"
            << "    <TargetExt>" << (c.dll ? ".dll" : ".lib") << "</TargetExt>\n"
            << "  </PropertyGroup>\n";
    }
    return out;
}

// Index 1 is passed for Debug, and the index must match the configuration named in the condition
// so that the right effective items are picked. The empty BasicRuntimeChecks and PrecompiledHeader
// elements are written on two lines.
void WriteLibDebugDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, "Debug", p);
    out << "    <ClCompile>\n"
        << "      <Optimization>Disabled</Optimization>\n"
        << VcxIncludeLine(context, 1) << kVcxVmgLine
        << VcxDefinesLine(context, 1, p.windowsDefine + ";_DEBUG;_LIB")
        << "      <MinimalRebuild>true</MinimalRebuild>\n"
        << "      <BasicRuntimeChecks>\n"
        << "      </BasicRuntimeChecks>\n"
        << "      <RuntimeLibrary>MultiThreadedDebug</RuntimeLibrary>\n"
        << kVcxLanguageLines << "      <PrecompiledHeader>\n"
        << "      </PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat>ProgramDatabase</DebugInformationFormat>\n"
        << "    </ClCompile>\n";
    WriteLibSection(out, context, 1, p);
    out << "  </ItemDefinitionGroup>\n";
}

// DebugDll uses index 2, adds the exports define and fast run-time checks, and links through the
// Link section.
void WriteLibDebugDllDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, "DebugDll", p);
    out << "    <ClCompile>\n"
        << "      <Optimization>Disabled</Optimization>\n"
        << VcxIncludeLine(context, 2) << kVcxVmgLine
        << VcxDefinesLine(context, 2,
                          p.windowsDefine + ";_DEBUG;_WINDOWS;_USRDLL;" + ExportsDefine(context))
        << "      <MinimalRebuild>true</MinimalRebuild>\n"
        << "      <BasicRuntimeChecks>EnableFastChecks</BasicRuntimeChecks>\n"
        << "      <RuntimeLibrary>MultiThreadedDebugDLL</RuntimeLibrary>\n"
        << kVcxLanguageLines << "      <PrecompiledHeader>NotUsing</PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat>ProgramDatabase</DebugInformationFormat>\n"
        << "      <MultiProcessorCompilation>false</MultiProcessorCompilation>\n"
        << "      <FloatingPointExceptions>false</FloatingPointExceptions>\n"
        << "    </ClCompile>\n";
    WriteLinkSection(out, context, 2, p);
    out << "  </ItemDefinitionGroup>\n";
}

// Release uses index 3 with the release optimization and SSE lines, and keeps its
// debug-information element empty.
void WriteLibReleaseDefinitions(std::ostream& out, const IdeContext& context, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, "Release", p);
    out << "    <ClCompile>\n"
        << kVcxReleaseOptimizationLines << VcxIncludeLine(context, 3) << kVcxVmgLine
        << VcxDefinesLine(context, 3, p.windowsDefine + ";NDEBUG;_LIB")
        << "      <ExceptionHandling>Sync</ExceptionHandling>\n"
        << "      <RuntimeLibrary>MultiThreaded</RuntimeLibrary>\n"
        << kVcxSseLines << kVcxLanguageLines << "      <PrecompiledHeader>\n"
        << "      </PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat>\n"
        << "      </DebugInformationFormat>\n"
        << "    </ClCompile>\n";
    WriteLibSection(out, context, 3, p);
    out << "  </ItemDefinitionGroup>\n";
}

// ReleaseDll uses index 4. It writes its defines before the optimization and include lines, unlike
// the other three groups.
void WriteLibReleaseDllDefinitions(std::ostream& out, const IdeContext& context,
                                   CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    OpenDefinitionGroup(out, "ReleaseDll", p);
    out << "    <ClCompile>\n"
        << "      <Optimization>MaxSpeed</Optimization>\n"
        << "      <RuntimeLibrary>MultiThreadedDLL</RuntimeLibrary>\n"
        << "      <FunctionLevelLinking>true</FunctionLevelLinking>\n"
        << "      <IntrinsicFunctions>true</IntrinsicFunctions>\n"
        << VcxDefinesLine(context, 4,
                          p.windowsDefine + ";NDEBUG;_WINDOWS;_USRDLL;" + ExportsDefine(context))
        << "      <MultiProcessorCompilation>false</MultiProcessorCompilation>\n"
        << "      <FloatingPointExceptions>false</FloatingPointExceptions>\n"
        << kVcxReleaseOptimizationLines << VcxIncludeLine(context, 4) << kVcxVmgLine
        << "      <ExceptionHandling>Sync</ExceptionHandling>\n"
        << kVcxSseLines << kVcxLanguageLines
        << "      <PrecompiledHeader>NotUsing</PrecompiledHeader>\n"
        << "      <WarningLevel>Level3</WarningLevel>\n"
        << "      <DebugInformationFormat></DebugInformationFormat>\n"
        << "    </ClCompile>\n";
    WriteLinkSection(out, context, 4, p);
    out << "  </ItemDefinitionGroup>\n";
}

// The root namespace is the project name, and the keyword is the platform plus "Proj", for example
// "Win32Proj" or "x64Proj". The configuration groups come before the C++ properties' import, and
// the item definitions come after it.
std::string EmitLibraryVcxproj(const IdeContext& context, CompilerKind kind) {
    const VcxPlatform p = VcxPlatformFor(kind);
    std::ostringstream out;
    WriteVcxprojHead(out, p.platform, context.uuid, context.name, p.platform + "Proj");
    WriteLibConfigurationGroups(out, p.platform);
    WriteVcxprojPropsImport(out);
    WriteLibPropertySheets(out, p.platform);
    out << "  <PropertyGroup Label=\"UserMacros\" />\n";
    WriteLibOutputDirs(out, p.platform);
    WriteLibDebugDefinitions(out, context, kind);
    WriteLibDebugDllDefinitions(out, context, kind);
    WriteLibReleaseDefinitions(out, context, kind);
    WriteLibReleaseDllDefinitions(out, context, kind);
    // dllmacro.cpp comes first, then each module's source in module order. The headers below
    // follow the same order as EmitVcxprojFilters.
    out << "  <ItemGroup>\n"
        << "    <ClCompile Include=\".\\dllmacro.cpp\" />\n";
    for (const IdeModule& module : context.libraryModules) {
        out << "    <ClCompile Include=\".\\" << XmlEscape(module.name) << ".cpp\" />\n";
    }
    out << "  </ItemGroup>\n"
        << "  <ItemGroup>\n"
        << "    <ClInclude Include=\".\\dllmacro.h\" />\n";
    for (const IdeModule& module : context.libraryModules) {
        out << "    <ClInclude Include=\".\\" << XmlEscape(module.name) << ".h\" />\n";
    }
    out << "  </ItemGroup>\n"
        << "  <ItemGroup>\n"
        << "    <None Include=\"ReadMe.txt\" />\n"
        << "    <None Include=\"" << XmlEscape(context.name) << ".orn\" />\n"
        << "  </ItemGroup>\n";
    WriteVcxprojEnd(out);
    return out.str();
}

}  // namespace QN::Designer
