/*
 * Writes the IDE's MSBuild project files for a library and its tests. EmitCbproj builds one
 * .cbproj text for one variant (static library, DLL or package, an index into kVariants), either
 * for the library or for one test program. EmitGroupproj builds the group file that ties the
 * library's projects to each test's. Per-configuration settings come from IdeContext lists indexed
 * by ConfigurationIndex. The Base group reads the AllConfigurations entry, and the Debug and
 * Release groups read the entries the variant's row names. EmitCbproj calls the include,
 * library-path and compile-item writers in document order.
 */
#include "designer/ide/cbproj_writer.h"

#include "designer/ide/ide_text.h"
#include "util/strings.h"

#include <sstream>
#include <utility>
#include <vector>

namespace QN::Designer {

namespace {

// Written unchanged into the Base group of every static-library and DLL project; a package project
// leaves it out.
constexpr const char* kPackageImports =
    "vclx.bpi;vcl.bpi;dbrtl.bpi;Rave76VCL.bpi;bdertl.bpi;rtl.bpi;bcbie.bpi;vclactnband.bpi;"
    "xmlrtl.bpi;bcbsmp.bpi;vcldb.bpi;vcldbx.bpi;dsnap.bpi;dsnapcon.bpi;TeeUI.bpi;TeeDB.bpi;"
    "Tee.bpi;adortl.bpi;vclib.bpi;ibxpress.bpi;IndyCore.bpi;IndySystem.bpi;IndyProtocols.bpi;"
    "inet.bpi;intrawebdb_100_120.bpi;Intraweb_100_120.bpi;vclie.bpi;websnap.bpi;webdsnap.bpi;"
    "inetdbbde.bpi;inetdbxpress.bpi;soaprtl.bpi;vclribbon.bpi;DbxCommonDriver.bpi;"
    "DbxClientDriver.bpi;DBXInterBaseDriver.bpi;DBXMySQLDriver.bpi;dbexpress.bpi;dbxcds.bpi";

// One row per variant: the suffix for the project's file name, the Debug and Release output folder
// names, the library's project type, and the ConfigurationIndex entries the Debug and Release
// groups read.
struct VariantRow {
    const char* suffix;
    const char* debugFolder;
    const char* releaseFolder;
    const char* projectType;  // of the library; a test is always a console program
    ConfigurationIndex::Value debugEntry;
    ConfigurationIndex::Value releaseEntry;
};

// By CbprojVariant. Each configuration group reads its defines from a list entry (and its folders
// too, unless a package): a static library the static configurations', the others the DLL ones.
constexpr VariantRow kVariants[] = {
    {"_lib", "Debug", "Release", "CppStaticLibrary", ConfigurationIndex::Debug,
     ConfigurationIndex::Release},
    {"_dll", "DebugDll", "ReleaseDll", "VCppStyleDll", ConfigurationIndex::DebugDll,
     ConfigurationIndex::ReleaseDll},
    {"_bpl", "DebugBpl", "ReleaseBpl", "CppPackage", ConfigurationIndex::DebugDll,
     ConfigurationIndex::ReleaseDll},
};

// Any group other than CbprojDebug, Base included, gets the release folder. variant is used as an
// index without a bound check, so it must be 0 to 2.
std::string OutputFolder(int variant, int group) {
    return group == CbprojDebug ? kVariants[variant].debugFolder : kVariants[variant].releaseFolder;
}

// The package row holds the DLL entries, so a package's Debug and Release groups read the DLL
// configurations' defines.
unsigned ConfigurationEntry(int variant, int group) {
    return group == CbprojDebug ? kVariants[variant].debugEntry : kVariants[variant].releaseEntry;
}

// The folder lists of a package have no configuration entry of their own.
bool HasFolderEntry(int variant) { return variant != CbprojPackage; }

// A test's type ignores the variant row.
std::string ProjectType(int variant, bool isTest) {
    return isTest ? "CppConsoleApplication" : kVariants[variant].projectType;
}

// The static library defines only NO_STRICT. A DLL library adds the export macros from the
// uppercased name, so "net" gives NET_EXPORTS. A DLL test defines ORN_USE_DLL instead, and every
// other variant defines ORN_USE_BPL.
std::string BaseDefines(const IdeContext& context, int variant, bool isTest) {
    switch (variant) {
        case CbprojStaticLibrary: return "NO_STRICT";
        case CbprojDll:
            return isTest ? "NO_STRICT;ORN_USE_DLL"
                          : "NO_STRICT;_USRDLL;_WINDLL;" +
                                XmlEscape(QN::util::ToUpperAscii(context.name)) + "_EXPORTS";
        default: return "NO_STRICT;ORN_USE_BPL";
    }
}

// first is written as given, and each item is escaped. $(Defines) comes last so inherited defines
// are kept. Example: "_DEBUG" with {"A","B"} gives <Defines>_DEBUG;A;B;$(Defines)</Defines>.
std::string DefinesLine(const std::string& first, const std::vector<std::string>& items) {
    std::string line = "\t\t<Defines>" + first;
    for (const std::string& item : items) {
        line += ';';
        line += XmlEscape(item);
    }
    return line + ";$(Defines)</Defines>\n";
}

// A test project is an exe, whatever the variant. Only the library's DLL variant gets the dynamic
// runtime, the generated import library and the rtl.lib package lists.
void WriteProjectTypeLines(std::ostream& out, int variant, bool isTest) {
    if (isTest) {
        out << "\t\t    <NoVCL>true</NoVCL>\n"
            << "\t\t    <ProjectType>CppConsoleApplication</ProjectType>\n"
            << "\t\t    <OutputExt>exe</OutputExt>\n";
    } else if (variant == CbprojStaticLibrary) {
        out << "\t\t    <ProjectType>CppStaticLibrary</ProjectType>\n"
            << "\t\t    <OutputExt>lib</OutputExt>\n";
    } else if (variant == CbprojDll) {
        out << "           <LinkPackageStatics>rtl.lib</LinkPackageStatics>\n"
            << "           <AllPackageLibs>rtl.lib</AllPackageLibs>\n"
            << "           <ILINK_GenerateImportLibrary>true</ILINK_GenerateImportLibrary>\n"
            << "           <DynamicRTL>true</DynamicRTL>\n"
            << "\t\t    <NoVCL>true</NoVCL>\n"
            << "\t\t    <ProjectType>VCppStyleDll</ProjectType>\n"
            << "\t\t    <OutputExt>dll</OutputExt>\n";
    } else {
        out << "\t\t    <ProjectType>CppPackage</ProjectType>\n"
            << "\t\t    <OutputExt>bpl</OutputExt>\n";
    }
}

using NameValue = std::pair<const char*, const char*>;

// Fixed version-info values; WriteNamedValues writes this table and the two after it.
constexpr NameValue kVersionInfo[] = {
    {"IncludeVerInfo", "False"}, {"AutoIncBuild", "False"}, {"MajorVer", "1"},
    {"MinorVer", "0"},           {"Release", "0"},          {"Build", "0"},
    {"Debug", "False"},          {"PreRelease", "False"},   {"Special", "False"},
    {"Private", "False"},        {"DLL", "False"},          {"Locale", "1033"},
    {"CodePage", "1252"}};

constexpr NameValue kVersionInfoKeys[] = {{"CompanyName", ""},           {"FileDescription", ""},
                                          {"FileVersion", "1.0.0.0"},    {"InternalName", ""},
                                          {"LegalCopyright", ""},        {"LegalTrademarks", ""},
                                          {"OriginalFilename", ""},      {"ProductName", ""},
                                          {"ProductVersion", "1.0.0.0"}, {"Comments", ""}};

constexpr NameValue kParameters[] = {{"RunParams", ""},
                                     {"Launcher", ""},
                                     {"UseLauncher", "False"},
                                     {"DebugCWD", ""},
                                     {"HostApplication", ""},
                                     {"RemoteHost", ""},
                                     {"RemotePath", ""},
                                     {"RemoteParams", ""},
                                     {"RemoteLauncher", ""},
                                     {"UseRemoteLauncher", "False"},
                                     {"RemoteCWD", ""},
                                     {"RemoteDebug", "False"},
                                     {"Debug Symbols Search Path", ""},
                                     {"LoadAllSymbols", "True"},
                                     {"LoadUnspecifiedSymbols", "False"}};

// A row with an empty value becomes a self-closing element, so {"Launcher",""} gives <Parameters
// Name="Launcher"/>. Names and values are not escaped, so the tables must hold text that is valid
// in XML.
template <size_t N>
void WriteNamedValues(std::ostream& out, const char* element, const NameValue (&rows)[N]) {
    for (const NameValue& row : rows) {
        out << "\t\t\t\t\t<" << element << " Name=\"" << row.first << "\"";
        if (*row.second) {
            out << ">" << row.second << "</" << element << ">\n";
        } else {
            out << "/>\n";
        }
    }
}

// buildOrder goes up after each item, so the items of one call to WriteCbprojCompileItems are
// numbered 0, 1, 2, ... in the order written.
void WriteSourceItem(std::ostream& out, const std::string& file, int& buildOrder) {
    out << "\t\t<CppCompile Include=\"" << XmlEscape(file) << "\">\n"
        << "\t\t\t<BuildOrder>" << buildOrder++ << "</BuildOrder>\n"
        << "\t\t</CppCompile>\n";
}

}  // namespace

// Gives "_lib", "_dll" or "_bpl", used in the project's file name.
std::string CbprojSuffix(int variant) { return kVariants[variant].suffix; }

// A non-empty testName makes a test project, which compiles only testName.cpp. A library compiles
// dllmacro.cpp and then each library module. The package variant also lists the import libraries
// it links.
std::ostream& WriteCbprojCompileItems(std::ostream& out, const IdeContext& context, int variant,
                                      const std::string& testName) {
    int buildOrder = 0;
    out << "\t<ItemGroup>\n";
    if (!testName.empty()) {
        WriteSourceItem(out, testName + ".cpp", buildOrder);
    } else {
        WriteSourceItem(out, "dllmacro.cpp", buildOrder);
        for (const IdeModule& module : context.libraryModules) {
            WriteSourceItem(out, module.name + ".cpp", buildOrder);
        }
    }
    if (variant == CbprojPackage) {
        WriteSourceItem(out, "orn.bpi", buildOrder);
        // One import library per imported package, named after the package (a "::" module name
        // cannot stand in a file name).
        for (const std::string& package : context.packageNames) {
            WriteSourceItem(out, package + ".bpi", buildOrder);
        }
        // A test package also links the library's own package import.
        if (!testName.empty()) WriteSourceItem(out, context.name + ".bpi", buildOrder);
    }
    // The keys Cfg_1 (Debug) and Cfg_2 (Release) must match the conditions EmitCbproj writes on
    // its PropertyGroups.
    out << "\t\t<BuildConfiguration Include=\"Base\">\n"
        << "\t\t\t<Key>Base</Key>\n"
        << "\t\t</BuildConfiguration>\n"
        << "\t\t<BuildConfiguration Include=\"Release\">\n"
        << "\t\t\t<Key>Cfg_2</Key>\n"
        << "\t\t\t<CfgParent>Base</CfgParent>\n"
        << "\t\t</BuildConfiguration>\n"
        << "\t\t<BuildConfiguration Include=\"Debug\">\n"
        << "\t\t\t<Key>Cfg_1</Key>\n"
        << "\t\t\t<CfgParent>Base</CfgParent>\n"
        << "\t\t</BuildConfiguration>\n"
        << "\t</ItemGroup>\n";
    return out;
}

// Base: ornInclude, the package folders and the all-configuration include folders, each followed
// by ';'. Then come the IDE folders, with $(IncludePath) last so inherited paths stay.
void WriteCbprojIncludePath(std::ostream& out, const IdeContext& context, int variant, int group) {
    if (group == CbprojBase) {
        out << "\t\t<IncludePath>" << XmlEscape(ListItem(context.ornInclude)) << ";";
        for (const std::string& folder : context.packageFolders)
            out << XmlEscape(ListItem(folder)) << ";";
        for (const std::string& item :
             EntryItems(context.includeDirectories, ConfigurationIndex::AllConfigurations)) {
            out << XmlEscape(ListItem(item)) << ";";
        }
        out << "$(CG_BOOST_ROOT)\\boost\\tr1\\tr1;$(BDS)\\include;$(BDS)\\include\\dinkumware;"
               "$(BDS)\\include\\vcl;$(CG_BOOST_ROOT);$(IncludePath)</IncludePath>\n";
        return;
    }
    // A package has no per-configuration folder entry, and an empty entry writes nothing either,
    // so in both cases the Base path applies alone. .at throws std::out_of_range when
    // includeDirectories is shorter than entry.
    if (!HasFolderEntry(variant)) return;
    const unsigned entry = ConfigurationEntry(variant, group);
    if (context.includeDirectories.at(entry).empty()) return;
    std::vector<std::string> items = EntryItems(context.includeDirectories, entry);
    for (std::string& item : items) item = XmlEscape(ListItem(item));
    out << "\t\t<IncludePath>" << util::JoinStrings(items, ";") << "\n"
        << "\t\t</IncludePath>\n";
}

void WriteCbprojLibraryPath(std::ostream& out, const IdeContext& context, int variant, int group,
                            bool isTest) {
    // Base: the all-configuration link folders first. $(BDS)\lib is added only for a static
    // library's own project or for a package test, then the obj and psdk folders.
    if (group == CbprojBase) {
        out << "\t\t<ILINK_LibraryPath>";
        for (const std::string& item :
             EntryItems(context.linkDirectories, ConfigurationIndex::AllConfigurations)) {
            out << XmlEscape(ListItem(item)) << ";";
        }
        if ((variant == CbprojStaticLibrary && !isTest) || (variant == CbprojPackage && isTest))
            out << "$(BDS)\\lib;";
        out << "$(BDS)\\lib\\obj;$(BDS)\\lib\\psdk</ILINK_LibraryPath>\n";
        return;
    }
    // Debug or Release: the IDE's debug or release lib folder, then the ORN library folder for
    // this variant (DLL Debug gives ornLib\DebugDll). A test then adds this project's CB9 output
    // folder, then each package folder's CB9 output, then the configuration's own link folders,
    // except for packages.
    const std::string folder = OutputFolder(variant, group);
    out << "\t\t<ILINK_LibraryPath>$(BDS)\\lib\\" << (group == CbprojDebug ? "debug" : "release")
        << ";" << XmlEscape(ListItem(context.ornLib + "\\" + folder));
    if (isTest) out << ";" << XmlEscape(ListItem(context.directory + "CB9\\" + folder));
    for (const std::string& package : context.packageFolders) {
        out << ";" << XmlEscape(ListItem(package + "\\CB9\\" + folder));
    }
    if (HasFolderEntry(variant)) {
        for (const std::string& item :
             EntryItems(context.linkDirectories, ConfigurationEntry(variant, group))) {
            out << ";" << XmlEscape(ListItem(item));
        }
    }
    out << "</ILINK_LibraryPath>\n";
}

std::string EmitCbproj(const IdeContext& context, const std::string& name, const std::string& uuid,
                       int variant, bool isTest) {
    const std::string debug = OutputFolder(variant, CbprojDebug);
    const std::string release = OutputFolder(variant, CbprojRelease);
    // A static library links nothing, so its configurations carry no library path.
    const bool links = isTest || variant != CbprojStaticLibrary;
    std::ostringstream out;
    // The byte-order mark comes first. The GUID is written in braces, and Config falls back to
    // Debug when none is given.
    out << kBom << "\t<Project xmlns=\"" << kMSBuildNamespace << "\">\n"
        << "\t\t<PropertyGroup>\n"
        << "\t\t\t<ProjectGuid>{" << XmlEscape(uuid) << "}</ProjectGuid>\n"
        << "\t\t\t<ProjectVersion>12.0</ProjectVersion>\n"
        << "\t\t\t<Config Condition=\"'$(Config)'==''\">Debug</Config>\n"
        << "\t\t</PropertyGroup>\n"
        << "\t\t<PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\">\n"
        << "\t\t\t<Base>true</Base>\n"
        << "\t\t</PropertyGroup>\n"
        << "\t\t<PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_1)'!=''\">\n"
        << "\t\t\t<Cfg_1>true</Cfg_1>\n"
        << "\t\t\t<CfgParent>Base</CfgParent>\n"
        << "\t\t\t<Base>true</Base>\n"
        << "\t\t</PropertyGroup>\n"
        << "\t\t<PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_2)'!=''\">\n"
        << "\t\t\t<Cfg_2>true</Cfg_2>\n"
        << "\t\t\t<CfgParent>Base</CfgParent>\n"
        << "\t\t\t<Base>true</Base>\n"
        << "\t\t</PropertyGroup>\n";

    // Base group: multithreaded build, package imports (except for packages), the project type
    // lines, defines, include path and library path.
    out << "\t\t<PropertyGroup Condition=\"'$(Base)'!=''\">\n"
        << "\t\t<Multithreaded>true</Multithreaded>\n";
    if (variant != CbprojPackage)
        out << "\t\t<PackageImports>" << kPackageImports << "</PackageImports>\n";
    WriteProjectTypeLines(out, variant, isTest);
    out << "\t\t<OutputName>" << XmlEscape(name) << "</OutputName>\n"
        << "\t\t<BCC_EnableBatchCompilation>true</BCC_EnableBatchCompilation>\n";
    if (variant == CbprojStaticLibrary)
        out << "\t\t<AllPackageLibs>rtl.lib;vcl.lib</AllPackageLibs>\n";
    out << "\t\t<DCC_CBuilderOutput>JPHNE</DCC_CBuilderOutput>\n"
        << DefinesLine(BaseDefines(context, variant, isTest),
                       EntryItems(context.defines, ConfigurationIndex::AllConfigurations));
    WriteCbprojIncludePath(out, context, variant, CbprojBase);
    WriteCbprojLibraryPath(out, context, variant, CbprojBase, isTest);
    out << "\t\t<BCC_wpar>false</BCC_wpar>\n"
        << "\t\t<BCC_OptimizeForSpeed>true</BCC_OptimizeForSpeed>\n"
        << "\t</PropertyGroup>\n";

    // Cfg_1 is Debug: optimisation off, full debug information, and _DEBUG plus the defines of the
    // variant's Debug entry.
    out << "\t<PropertyGroup Condition=\"'$(Cfg_1)'!=''\">\n"
        << "\t\t<FinalOutputDir>CB9\\" << debug << "\\</FinalOutputDir>\n"
        << "\t\t<BCC_OptimizeForSpeed>false</BCC_OptimizeForSpeed>\n"
        << "\t\t<BCC_DisableOptimizations>true</BCC_DisableOptimizations>\n"
        << "\t\t<DCC_Optimize>false</DCC_Optimize>\n"
        << "\t\t<DCC_DebugInfoInExe>true</DCC_DebugInfoInExe>\n"
        << DefinesLine("_DEBUG",
                       EntryItems(context.defines, ConfigurationEntry(variant, CbprojDebug)));
    WriteCbprojIncludePath(out, context, variant, CbprojDebug);
    out << "\t\t<BCC_InlineFunctionExpansion>false</BCC_InlineFunctionExpansion>\n"
        << "\t\t<IntermediateOutputDir>obj\\" << XmlEscape(name) << "\\CB9\\" << debug
        << "\\</IntermediateOutputDir>\n"
        << "\t\t<ILINK_DisableIncrementalLinking>true</ILINK_DisableIncrementalLinking>\n"
        << "\t\t<BCC_UseRegisterVariables>None</BCC_UseRegisterVariables>\n"
        << "\t\t<DCC_Define>DEBUG</DCC_Define>\n"
        << "\t\t<BCC_DebugLineNumbers>true</BCC_DebugLineNumbers>\n"
        << "\t\t<TASM_DisplaySourceLines>true</TASM_DisplaySourceLines>\n"
        << "\t\t<BCC_StackFrames>true</BCC_StackFrames>\n";
    if (links) WriteCbprojLibraryPath(out, context, variant, CbprojDebug, isTest);
    out << "\t\t<ILINK_FullDebugInfo>true</ILINK_FullDebugInfo>\n"
        << "\t\t<TASM_Debugging>Full</TASM_Debugging>\n"
        << "\t\t<BCC_SourceDebuggingOn>true</BCC_SourceDebuggingOn>\n"
        << "\t</PropertyGroup>\n";

    // Cfg_2 is Release: NDEBUG plus the defines of the Release entry, with source debugging still
    // on.
    out << "\t<PropertyGroup Condition=\"'$(Cfg_2)'!=''\">\n"
        << "\t\t<FinalOutputDir>CB9\\" << release << "\\</FinalOutputDir>\n"
        << "\t\t<BCC_SourceDebuggingOn>true</BCC_SourceDebuggingOn>\n"
        << DefinesLine("NDEBUG",
                       EntryItems(context.defines, ConfigurationEntry(variant, CbprojRelease)));
    WriteCbprojIncludePath(out, context, variant, CbprojRelease);
    out << "\t\t<IntermediateOutputDir>obj\\" << XmlEscape(name) << "\\CB9\\" << release
        << "\\</IntermediateOutputDir>\n";
    if (links) WriteCbprojLibraryPath(out, context, variant, CbprojRelease, isTest);
    out << "\t\t<TASM_Debugging>None</TASM_Debugging>\n"
        << "\t</PropertyGroup>\n";

    // A test passes its own name, so its project compiles name.cpp; the library passes an empty
    // name.
    WriteCbprojCompileItems(out, context, variant, isTest ? name : std::string());
    out << "\t<Import Project=\"$(BDS)\\Bin\\CodeGear.Cpp.Targets\" "
           "Condition=\"Exists('$(BDS)\\Bin\\CodeGear.Cpp.Targets')\"/>\n"
        << "\t<ProjectExtensions>\n"
        << "\t\t<Borland.Personality>CPlusPlusBuilder.Personality.12</Borland.Personality>\n"
        << "\t\t<Borland.ProjectType>" << ProjectType(variant, isTest) << "</Borland.ProjectType>\n"
        << "\t\t<BorlandProject>\n"
        << "\t\t\t<CPlusPlusBuilder.Personality>\n"
        << "\t\t\t\t<VersionInfo>\n";
    // Each of the three tables becomes one element per row, written inside its matching wrapper
    // element.
    WriteNamedValues(out, "VersionInfo", kVersionInfo);
    out << "\t\t\t\t</VersionInfo>\n"
        << "\t\t\t\t<VersionInfoKeys>\n";
    WriteNamedValues(out, "VersionInfoKeys", kVersionInfoKeys);
    out << "\t\t\t\t</VersionInfoKeys>\n"
        << "\t\t\t\t<Debugging>\n"
        << "\t\t\t\t\t<Debugging Name=\"DebugSourceDirs\"/>\n"
        << "\t\t\t\t</Debugging>\n"
        << "\t\t\t\t<Parameters>\n";
    WriteNamedValues(out, "Parameters", kParameters);
    out << "\t\t\t\t</Parameters>\n"
        << "\t\t\t\t<ProjectProperties>\n"
        << "\t\t\t\t\t<ProjectProperties Name=\"AutoShowDeps\">False</ProjectProperties>\n"
        << "\t\t\t\t\t<ProjectProperties Name=\"ManagePaths\">True</ProjectProperties>\n"
        << "\t\t\t\t\t<ProjectProperties Name=\"VerifyPackages\">True</ProjectProperties>\n"
        << "\t\t\t\t</ProjectProperties>\n"
        << "\t\t\t</CPlusPlusBuilder.Personality>\n"
        << "\t\t</BorlandProject>\n"
        << "\t\t<ProjectFileVersion>12</ProjectFileVersion>\n"
        << "\t</ProjectExtensions>\n"
        << "</Project>";
    return out.str();
}

// Lists only the _lib and _dll projects, so package projects are not in the group. Each test
// project depends on the library project with the same suffix.
std::string EmitGroupproj(const IdeContext& context, const std::string& identifier) {
    const std::string library = XmlEscape(context.name);
    std::vector<std::string> tests;
    // The names are escaped once here and used unchanged in both Include attributes and target
    // names.
    for (const IdeModule& module : context.testModules) tests.push_back(XmlEscape(module.name));
    const char* const suffixes[] = {"_lib", "_dll"};

    std::ostringstream out;
    out << kBom << "\t\t<Project xmlns=\"" << kMSBuildNamespace << "\">\n"
        << "\t\t<PropertyGroup>\n"
        << "\t\t\t<ProjectGuid>{" << XmlEscape(identifier) << "}</ProjectGuid>\n"
        << "\t\t</PropertyGroup>\n"
        << "\t\t<ItemGroup>\n";
    for (const char* s : suffixes) {
        out << "\t\t\t<Projects Include=\"" << library << s << ".cbproj\">\n"
            << "\t\t\t\t<Dependencies></Dependencies>\n"
            << "\t\t\t</Projects>\n";
    }
    for (const std::string& test : tests) {
        for (const char* s : suffixes) {
            out << "\t\t\t<Projects Include=\"" << test << s << ".cbproj\">\n"
                << "\t\t\t\t<Dependencies>" << library << s << ".cbproj</Dependencies>\n"
                << "\t\t\t</Projects>\n";
        }
    }
    out << "\t\t</ItemGroup>\n"
        << "\t\t<ProjectExtensions>\n"
        << "\t\t\t<Borland.Personality>Default.Personality.12</Borland.Personality>\n"
        << "\t\t\t<Borland.ProjectType/>\n"
        << "\t\t\t<BorlandProject>\n"
        << "\t\t\t\t<Default.Personality/>\n"
        << "\t\t\t</BorlandProject>\n"
        << "\t\t</ProjectExtensions>\n";
    // Three targets per project: build, clean and make; a test's depend on the library's.
    auto writeTargets = [&out](const std::string& project, const std::string& dependsOn) {
        const char* const actions[] = {"", "Clean", "Make"};
        for (const char* action : actions) {
            // The "" action gives the plain target name; "Clean" gives Name:Clean, which runs
            // MSBuild with Targets="Clean". Example: writeTargets("t_dll", "lib_dll") writes
            // t_dll, t_dll:Clean and t_dll:Make, depending on lib_dll, lib_dll:Clean and
            // lib_dll:Make.
            const std::string suffix = *action ? std::string(":") + action : std::string();
            out << "\t\t<Target ";
            if (!dependsOn.empty()) out << "DependsOnTargets=\"" << dependsOn << suffix << "\" ";
            out << "Name=\"" << project << suffix << "\">\n"
                << "\t\t\t<MSBuild ";
            if (*action) out << "Targets=\"" << action << "\" ";
            out << "Projects=\"" << project << ".cbproj\"/>\n"
                << "\t\t</Target>\n";
        }
    };
    for (const char* s : suffixes) writeTargets(library + s, "");
    for (const std::string& test : tests) {
        for (const char* s : suffixes) writeTargets(test + s, library + s);
    }
    // Group-wide Build, Clean and Make. Build calls the unsuffixed targets. The library's two
    // projects come first, then each test's _lib and _dll.
    for (const char* action : {"Build", "Clean", "Make"}) {
        const std::string suffix = std::string(action) == "Build" ? "" : std::string(":") + action;
        out << "\t\t<Target Name=\"" << action << "\">\n"
            << "\t\t\t<CallTarget Targets=\"" << library << "_lib" << suffix << ";" << library
            << "_dll" << suffix;
        for (const std::string& test : tests) {
            out << ";" << test << "_lib" << suffix << ";" << test << "_dll" << suffix;
        }
        out << "\"/>\n"
            << "\t\t</Target>\n";
    }
    out << "\t\t<Import Project=\"$(BDS)\\Bin\\CodeGear.Group.Targets\" "
           "Condition=\"Exists('$(BDS)\\Bin\\CodeGear.Group.Targets')\"/>\n"
        << "\t</Project>";
    return out.str();
}

}  // namespace QN::Designer
