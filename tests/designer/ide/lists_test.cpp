// Where the per-configuration lists and the package folders land, and the search path.
#include "designer/ide/cbproj_writer.h"
#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/vcproj_writer.h"
#include "designer/ide/vcxproj_library_writer.h"
#include "ide_fixture.h"
#include "util/xml_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace QN::Designer;

// Entry 0's B,A and entry 1's A both reach the static library's Debug line as B;A;A, with
// duplicates kept. The DLL line's export macro comes from the upper-cased project name
// (BARE_EXPORTS).
TEST(IdeLists, ItemsInBothEntriesAreWrittenTwiceInStoredOrder) {
    IdeContext c = QN::testing::BareContext();
    c.defines[0] = "B,A";
    c.defines[1] = "A";
    const std::string text = EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010);
    EXPECT_NE(text.find("<PreprocessorDefinitions>WIN32;_DEBUG;_LIB;B;A;A;%("), std::string::npos);
    EXPECT_NE(
        text.find("<PreprocessorDefinitions>WIN32;_DEBUG;_WINDOWS;_USRDLL;BARE_EXPORTS;B;A;%("),
        std::string::npos);
}

// A bare project with one unresolved package: entries stay in place even when empty.
TEST(IdeLists, MissingSettingsAndUnresolvedPackagesStillGiveTheirEntries) {
    IdeContext c = QN::testing::BareContext();
    c.packageFolders = {""};
    const std::string vcx = EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010);
    // The two empty entries still leave their separators.
    EXPECT_NE(vcx.find("<AdditionalIncludeDirectories>;;%(AdditionalIncludeDirectories)"),
              std::string::npos);
    // The empty kernel folder gives \$(Configuration) and the empty package folder gives
    // \VC10\$(Configuration): each keeps its suffix.
    EXPECT_NE(
        vcx.find("<AdditionalLibraryDirectories>\\$(Configuration);\\VC10\\$(Configuration);%("),
        std::string::npos);
    const std::string vc = EmitLibraryVcproj(c, CompilerKind::VisualCpp2005);
    // The .vcproj quotes each entry; the quotes are escaped, so two empty entries become
    // &quot;&quot;;&quot;&quot;.
    EXPECT_NE(vc.find("AdditionalIncludeDirectories=\"&quot;&quot;;&quot;&quot;\""),
              std::string::npos);
    // With no libraries given, the dependency attribute is written empty rather than left out.
    EXPECT_NE(vc.find("AdditionalDependencies=\"\""), std::string::npos);
}

// C++Builder: the Base group takes entry 0, each configuration the one entry its variant names.
TEST(IdeLists, CppBuilderGroupsTakeTheEntryOfTheirVariant) {
    IdeContext c = QN::testing::SimContext();
    // Entry 1 gets two items, so variant 0's Debug IncludePath shows them joined as a;b.
    c.includeDirectories[1] = "a,b";
    const struct {
        int variant;
        const char* debugIncludes;  // "" when no IncludePath is written
        const char* releaseLinks;   // the library path's tail after the packages
    } rows[] = {
        {0, "a;b", nullptr},  // the static library links nothing
        {1, "i2", ";l4"},
        {2, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variant);
        const std::string text = EmitCbproj(c, c.name, c.uuid, row.variant, false);
        const auto doc = QN::util::ParseXml(text);
        const auto groups = doc.root.Children("PropertyGroup");
        // The test assumes seven PropertyGroups, with Base, Debug and Release as the last three.
        ASSERT_EQ(groups.size(), 7u);
        const auto* base = groups[4];
        const auto* debug = groups[5];
        const auto* release = groups[6];
        EXPECT_NE(base->Child("Defines")->text.find(";d0;$(Defines)"), std::string::npos);
        EXPECT_EQ(base->Child("ILINK_LibraryPath")->text.rfind("l0;", 0), 0u);
        EXPECT_EQ(base->Child("IncludePath")->text.rfind("C:\\orn\\include;C:\\pkgs\\util;i0;", 0),
                  0u);
        // A non-empty debugIncludes means the Debug group must carry an IncludePath.
        if (*row.debugIncludes) {
            ASSERT_NE(debug->Child("IncludePath"), nullptr);
            // The writer puts the closing tag on its own line, so the text ends with a newline and
            // two tabs.
            EXPECT_EQ(debug->Child("IncludePath")->text, std::string(row.debugIncludes) + "\n\t\t");
        } else {
            EXPECT_EQ(debug->Child("IncludePath"), nullptr);
        }
        // Variant 0's Debug group takes d1, while variants 1 and 2 take d2.
        const std::string expectDefine = row.variant == 0 ? "_DEBUG;d1;" : "_DEBUG;d2;";
        EXPECT_EQ(debug->Child("Defines")->text.rfind(expectDefine, 0), 0u);
        if (row.releaseLinks) {
            const std::string links = release->Child("ILINK_LibraryPath")->text;
            const std::string tail = std::string("C:\\pkgs\\util\\CB9\\") +
                                     (row.variant == 1 ? "ReleaseDll" : "ReleaseBpl") +
                                     row.releaseLinks;
            // Compares only the last tail.size() characters of the library path.
            EXPECT_EQ(links.substr(links.size() - tail.size()), tail);
        } else {
            EXPECT_EQ(release->Child("ILINK_LibraryPath"), nullptr);
        }
    }
}

// One configuration's list items as each writer joins them: no separator before the first item
// or after the last, so empty items keep their places.
TEST(IdeLists, EveryWriterJoinsAConfigurationsItemsAlike) {
    const struct {
        const char* entry;
        const char* joined;
    } rows[] = {
        {"a,b", "a;b"}, {",x", ";x"}, {"x,", "x;"}, {"x,,y", "x;;y"}, {",", ";"},
    };
    // Returns the text between the first `before` and the next `after`, or a "<no ...>" marker
    // naming a missing `before` so the mismatch explains itself.
    auto between = [](const std::string& text, const std::string& before,
                      const std::string& after) {
        const auto start = text.find(before);
        if (start == std::string::npos) return std::string("<no ") + before + ">";
        const auto from = start + before.size();
        return text.substr(from, text.find(after, from) - from);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        IdeContext c = QN::testing::BareContext();
        c.includeDirectories[1] = row.entry;
        c.linkDirectories[2] = row.entry;
        const std::string vcx = EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010);
        // In BareContext entry 0 is empty, so the text after the first ';' up to ';%(' is entry 1
        // alone. For x, the text x;;%( gives x;.
        EXPECT_EQ(between(vcx, "<AdditionalIncludeDirectories>;", ";%("), row.joined);
        // The Debug group of the static library and of the DLL (which takes entry 2).
        const std::string debugGroup = "<PropertyGroup Condition=\"'$(Cfg_1)'!=''\">";
        const std::string cbLib = EmitCbproj(c, c.name, c.uuid, 0, false);
        // Searching from the Debug group's start skips Base's IncludePath; the value ends at the
        // line break before the closing tag.
        EXPECT_EQ(between(cbLib.substr(cbLib.find(debugGroup)), "<IncludePath>", "\n"), row.joined);
        const std::string cbDll = EmitCbproj(c, c.name, c.uuid, 1, false);
        // In the DLL's Debug library path, entry 2's items follow the \DebugDll; entry.
        EXPECT_EQ(
            between(cbDll.substr(cbDll.find(debugGroup)), "\\DebugDll;", "</ILINK_LibraryPath>"),
            row.joined);
    }
}

TEST(IdeLists, SearchPathNamesProjectKernelAndPackageFolders) {
    IdeContext c = QN::testing::BareContext();
    c.ornLib = "C:\\orn\\lib";
    // The search path lists the project folder with tag and configuration, then the kernel lib
    // folder with the configuration only, and every entry ends in ';'.
    EXPECT_EQ(RuntimePath(c, "VC8", "DebugDll"),
              "C:\\work\\bare\\VC8\\DebugDll;C:\\orn\\lib\\DebugDll;");
    c.ornLib.clear();
    c.packageFolders = {"C:\\p", ""};
    // An empty kernel lib gives \DebugBpl;, and each package folder, even an empty one, adds its
    // own tag\configuration entry.
    EXPECT_EQ(RuntimePath(c, "CB9", "DebugBpl"),
              "C:\\work\\bare\\CB9\\DebugBpl;\\DebugBpl;C:\\p\\CB9\\DebugBpl;\\CB9\\DebugBpl;");
}

TEST(IdeLists, PackageProjectNamesEachImportedPackageOnce) {
    IdeContext c = QN::testing::SimContext();
    c.packageNames = {"util", "net"};
    std::ostringstream out;
    // Variant 2 is the package project, here for the module t1.
    WriteCbprojCompileItems(out, c, 2, "t1");
    const auto doc = QN::util::ParseXml(out.str());
    std::string items;
    for (const auto* item : doc.root.Children("CppCompile")) {
        items += *item->Attribute("Include") + "=" + item->Child("BuildOrder")->text + " ";
    }
    // The build order is the own source first, then orn.bpi, then the imported packages in
    // packageNames order, with the project's own sim.bpi last.
    EXPECT_EQ(items, "t1.cpp=0 orn.bpi=1 util.bpi=2 net.bpi=3 sim.bpi=4 ");
}

}  // namespace
