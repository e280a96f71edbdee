/*
 * Holds the pieces shared by the Visual Studio 2010 projects: the platform that a compiler kind
 * selects, configuration conditions, and writers for the head, the C++ properties' import and the
 * end. It also holds fixed lines that several item-definition groups share, and the list-valued
 * lines of one configuration. Unlike the 2005/2008 values, the list lines use ListItem, end each
 * entry with ";" and finish with the matching %(...) macro, so the inherited values follow.
 * EmitVcxprojFilters writes the separate filter file for the library's source and header files.
 */
#include "designer/ide/vcxproj_common.h"

#include "designer/ide/ide_text.h"
#include "designer/model/orn_designer_common.h"

#include <sstream>

namespace QN::Designer {

// Only VisualCpp2010x64 selects x64; every other kind selects Win32.
VcxPlatform VcxPlatformFor(CompilerKind kind) {
    return VcxPlatformNamed(kind == CompilerKind::VisualCpp2010x64 ? "x64" : "Win32");
}

// Any string other than exactly "x64", including "X64" or an empty string, yields the Win32
// values. The initializers fill the fields in declaration order: platform, define, F, O and tag.
VcxPlatform VcxPlatformNamed(const std::string& platform) {
    if (platform == "x64") {
        return {"x64", "WIN64", "VC10x64\\$(Configuration)", "VC10x64\\$(Configuration)\\",
                "VC10x64"};
    }
    return {"Win32", "WIN32", "VC10\\$(Configuration)", "VC10\\$(Configuration)\\", "VC10"};
}

// ("DebugDll", "x64") gives '$(Configuration)|$(Platform)'=='DebugDll|x64'. The single quotes can
// sit inside a double-quoted attribute, and nothing is escaped here.
std::string ConfigurationCondition(const std::string& configuration, const std::string& platform) {
    return "'$(Configuration)|$(Platform)'=='" + configuration + "|" + platform + "'";
}

// Writes one item per kBuildConfigurations entry, in table order, and returns the stream so calls
// can be chained.
std::ostream& WriteVcxprojConfigurations(std::ostream& out, const std::string& platform) {
    for (const BuildConfiguration& c : kBuildConfigurations) {
        out << "        <ProjectConfiguration Include=\"" << c.name << "|" << platform << "\">\n"
            << "            <Configuration>" << c.name << "</Configuration>\n"
            << "            <Platform>" << platform << "</Platform>\n"
            << "        </ProjectConfiguration>\n";
    }
    return out;
}

void WriteVcxprojHead(std::ostream& out, const std::string& platform, const std::string& uuid,
                      const std::string& rootNamespace, const std::string& keyword) {
    // The byte-order mark comes before the XML declaration. The platform is written unescaped,
    // while the identifier, namespace and keyword are escaped.
    out << kBom << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<Project DefaultTargets=\"Build\" ToolsVersion=\"4.0\" xmlns=\"" << kMSBuildNamespace
        << "\">\n"
        << "    <ItemGroup Label=\"ProjectConfigurations\">\n";
    WriteVcxprojConfigurations(out, platform);
    // Leaves the Project element open; WriteVcxprojEnd closes it.
    out << "    </ItemGroup>\n"
        << "  <PropertyGroup Label=\"Globals\">\n"
        << "    <ProjectGuid>{" << XmlEscape(uuid) << "}</ProjectGuid>\n"
        << "    <RootNamespace>" << XmlEscape(rootNamespace) << "</RootNamespace>\n"
        << "    <Keyword>" << XmlEscape(keyword) << "</Keyword>\n"
        << "  </PropertyGroup>\n"
        << "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.Default.props\" />\n";
}

void WriteVcxprojPropsImport(std::ostream& out) {
    out << "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.props\" />\n"
        << "  <ImportGroup Label=\"ExtensionSettings\">\n"
        << "  </ImportGroup>\n";
}

void WriteVcxprojEnd(std::ostream& out) {
    out << "  <Import Project=\"$(VCTargetsPath)\\Microsoft.Cpp.targets\" />\n"
        << "  <ImportGroup Label=\"ExtensionTargets\">\n"
        << "  </ImportGroup>\n"
        << "</Project>";
}

// A tab-indented line that passes /vmg ahead of the inherited options.
const char* const kVcxVmgLine =
    "\t\t<AdditionalOptions>/vmg %(AdditionalOptions)</AdditionalOptions>\n";
const char* const kVcxReleaseOptimizationLines =
    "      <InlineFunctionExpansion>AnySuitable</InlineFunctionExpansion>\n"
    "      <FavorSizeOrSpeed>Speed</FavorSizeOrSpeed>\n"
    "      <EnableFiberSafeOptimizations>true</EnableFiberSafeOptimizations>\n"
    "      <WholeProgramOptimization>true</WholeProgramOptimization>\n";
const char* const kVcxLanguageLines =
    "      <TreatWChar_tAsBuiltInType>true</TreatWChar_tAsBuiltInType>\n"
    "      <ForceConformanceInForLoopScope>true</ForceConformanceInForLoopScope>\n"
    "      <RuntimeTypeInfo>true</RuntimeTypeInfo>\n";
const char* const kVcxSseLines =
    "      <BufferSecurityCheck>false</BufferSecurityCheck>\n"
    "      <EnableEnhancedInstructionSet>StreamingSIMDExtensions</EnableEnhancedInstructionSet>\n";
// Ends without "/>", so each caller can append a label before closing the element.
const char* const kVcxUserPropsImport =
    "    <Import Project=\"$(UserRootDir)\\Microsoft.Cpp.$(Platform).user.props\" "
    "Condition=\"exists('$(UserRootDir)\\Microsoft.Cpp.$(Platform).user.props')\"";

// Every entry is followed by ";" and then %(AdditionalIncludeDirectories). With kernel folder K,
// no package folders and one item I, the line holds K;I;%(AdditionalIncludeDirectories).
std::string VcxIncludeLine(const IdeContext& context, unsigned c) {
    std::string line =
        "\t\t<AdditionalIncludeDirectories>" + XmlEscape(ListItem(context.ornInclude)) + ";";
    for (const std::string& folder : context.packageFolders)
        line += XmlEscape(ListItem(folder)) + ";";
    for (const std::string& item : EffectiveItems(context.includeDirectories, c)) {
        line += XmlEscape(ListItem(item)) + ";";
    }
    return line + "%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\n";
}

// fixedDefines is written unescaped, so callers escape any name in it (ExportsDefine does so).
// Each effective define is escaped and added after a ";".
std::string VcxDefinesLine(const IdeContext& context, unsigned c, const std::string& fixedDefines) {
    std::string line = "      <PreprocessorDefinitions>" + fixedDefines;
    for (const std::string& item : EffectiveItems(context.defines, c)) {
        line += ';';
        line += XmlEscape(item);
    }
    return line + ";%(PreprocessorDefinitions)</PreprocessorDefinitions>\n";
}

std::string VcxLibraryFoldersLine(const IdeContext& context, unsigned c,
                                  const VcxPlatform& platform, bool withOwnOutput) {
    std::string line = "      <AdditionalLibraryDirectories>" +
                       XmlEscape(ListItem(context.ornLib + "\\$(Configuration)")) + ";";
    // The project's own output folder is added raw, without ListItem or escaping, as for example
    // VC10\$(Configuration). The kernel's folder carries no tool-chain tag, while a package folder
    // P becomes P\VC10x64\$(Configuration) on x64.
    if (withOwnOutput) line += platform.outputFolder + ";";
    for (const std::string& folder : context.packageFolders) {
        line += XmlEscape(ListItem(folder + "\\" + platform.outputFolder)) + ";";
    }
    for (const std::string& item : EffectiveItems(context.linkDirectories, c)) {
        line += XmlEscape(ListItem(item)) + ";";
    }
    return line + "%(AdditionalLibraryDirectories)</AdditionalLibraryDirectories>\n";
}

std::string VcxDependenciesLines(const IdeContext& context, unsigned c) {
    std::string line = "      <AdditionalDependencies>";
    for (const std::string& item : EffectiveItems(context.dependencies, c)) {
        line += XmlEscape(ListItem(item)) + ";";
    }
    // The closing tag goes on its own line after %(AdditionalDependencies).
    return line + "%(AdditionalDependencies)\n      </AdditionalDependencies>\n";
}

namespace {

struct FilterKind {
    const char* name;
    const char* extensions;
};

// Filters are written in Header, Resource, Source order, so their identifiers are also made in
// that order.
constexpr FilterKind kFilters[] = {
    {"Header Files", "h;hpp;hxx;hm;inl;inc;xsd"},
    {"Resource Files", "rc;ico;cur;bmp;dlg;rc2;rct;bin;rgs;gif;jpg;jpeg;jpe;resx;tiff;tif;png;wav"},
    {"Source Files", "cpp;c;cc;cxx;def;odl;idl;hpj;bat;asm;asmx"},
};

// The file name is written as given; callers escape module names before passing them.
void WriteFilteredItem(std::ostream& out, const char* element, const std::string& file,
                       const char* filter) {
    out << "    <" << element << " Include=\".\\" << file << "\" >\n"
        << "      <Filter>" << filter << "</Filter>\n"
        << "    </" << element << ">\n";
}

}  // namespace

// name only sets the .orn item; the file lists come from context.libraryModules. Each call draws
// one new identifier per filter, so repeated calls give different identifiers.
std::string EmitVcxprojFilters(const IdeContext& context, const std::string& name) {
    std::ostringstream out;
    out << kBom << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<Project ToolsVersion=\"4.0\" xmlns=\"" << kMSBuildNamespace << "\">\n"
        << "  <ItemGroup>\n";
    for (const FilterKind& filter : kFilters) {
        out << "    <Filter Include=\"" << filter.name << "\">\n"
            << "      <UniqueIdentifier>{" << context.newUuid() << "}</UniqueIdentifier>\n"
            << "      <Extensions>" << filter.extensions << "</Extensions>\n"
            << "    </Filter>\n";
    }
    out << "  </ItemGroup>\n"
        << "  <ItemGroup>\n";
    // dllmacro.cpp comes first, then each module's .cpp in module order, all under Source Files.
    WriteFilteredItem(out, "ClCompile", "dllmacro.cpp", "Source Files");
    for (const IdeModule& module : context.libraryModules) {
        WriteFilteredItem(out, "ClCompile", XmlEscape(module.name) + ".cpp", "Source Files");
    }
    out << "  </ItemGroup>\n"
        << "  <ItemGroup>\n";
    // The headers follow the same order as the sources, each under Header Files.
    WriteFilteredItem(out, "ClInclude", "dllmacro.h", "Header Files");
    for (const IdeModule& module : context.libraryModules) {
        WriteFilteredItem(out, "ClInclude", XmlEscape(module.name) + ".h", "Header Files");
    }
    out << "  </ItemGroup>\n"
        << "  <ItemGroup>\n"
        << "    <None Include=\"ReadMe.txt\" />\n"
        << "    <None Include=\"" << XmlEscape(name) << ".orn\" />\n"
        << "  </ItemGroup>\n"
        << "</Project>";
    return out.str();
}

}  // namespace QN::Designer
