// Properties that hold for every kind and every project: checked over all files written for
// kinds 8, 9, 10, 11, 20 and 21 and three projects (bare, ordinary, awkward names).
#include "designer/ide/ide_files.h"
#include "designer/ide/dllmacro_writer.h"
#include "ide_fixture.h"
#include "support/temp_folder.h"
#include "util/strings.h"
#include "util/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

using namespace QN::Designer;
using QN::testing::KindNumber;
using QN::testing::TempFolder;
using enum CompilerKind;

// Names and list items with every XML markup character, an unresolved package and no settings.
IdeContext AwkwardContext() {
    // Built from SimContext, so it keeps the t1 test module and the sentinel list entries and
    // changes only the pieces set below.
    IdeContext c = QN::testing::SimContext();
    // Every file named after the project then carries an ampersand; for example, the library
    // project becomes R&D.vcxproj.
    c.name = "R&D";
    c.libraryModules.push_back({"Big\"One", "c0c0c0c0-0000-4000-8000-000000000c03"});
    // The second folder is empty, which is the unresolved package; the two names below pair with
    // these two folders.
    c.packageFolders = {"C:\\R&D", ""};
    c.packageNames = {"R&D", "x"};
    // Quoted items with doubled quotes and a '<'. AwkwardNamesComeBackUnchangedFromTheXml expects
    // this entry to read back as the two items S="x" and A<B.
    c.defines[0] = "\"S=\"\"x\"\"\",A<B";
    c.includeDirectories[2] = "\"C:\\a b\",C:\\<inc>";
    // Clearing the kernel folders and the computer name covers the case where no settings exist.
    c.ornInclude.clear();
    c.ornLib.clear();
    c.computerName.clear();
    return c;
}

// The six kinds every invariant test runs over.
const CompilerKind kKinds[] = {VisualCpp2005,    VisualCpp2008, VisualCpp2010,
                               VisualCpp2010x64, CodeGear2009,  CodeGear2010};

using FileMap = std::map<std::string, std::string>;  // file name -> bytes

// The written files, with the temporary folder's path shown as "DIR/".
FileMap WriteAll(IdeContext context, CompilerKind kind, std::string* result = nullptr) {
    // A new TempFolder is made for each call, so the files written for one kind or project never
    // mix with another's.
    TempFolder folder;
    // The trailing slash makes this string exactly the prefix that is replaced by "DIR/" further
    // down.
    context.directory = folder.Path() + "/";
    // The dllmacro files are written apart from WriteAllIdeFiles. This is why
    // EachKindWritesExactlyItsFiles adds them to every kind's expected set.
    WriteDllMacroFiles(context);
    // The returned string is the fresh identifier. Later tests compare it with the solution's
    // project type and the group file's GUID.
    const std::string id = WriteAllIdeFiles(context, kind);
    if (result) *result = id;
    FileMap files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        std::string bytes = folder.Read(name);
        // Removing the temporary path makes maps from separate calls comparable byte for byte, as
        // CodeGear2010WritesWhatCodeGear2009Writes and TwoCallsDifferOnlyInTheFreshIdentifiers
        // need.
        QN::util::ReplaceAll(bytes, context.directory, "DIR/", false);
        files[name] = bytes;
    }
    return files;
}

// The size check comes first, so compare is never given a start position beyond the text.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// rfind(..., 0) == 0 is a prefix test. Solutions and both dllmacro files are the only outputs not
// parsed as XML.
bool IsXml(const std::string& file) {
    return !EndsWith(file, ".sln") && file.rfind("dllmacro", 0) != 0;
}

struct Case {
    std::string label;
    IdeContext context;
};

std::vector<Case> Cases() {
    return {{"bare", QN::testing::BareContext()},
            {"sim", QN::testing::SimContext()},
            {"awkward", AwkwardContext()}};
}

TEST(IdeInvariants, EveryLineEndsInCrLfAndOnlyTheRightFilesCarryAMarkOrAFinalBreak) {
    for (const Case& test : Cases()) {
        for (CompilerKind kind : kKinds) {
            for (const auto& [file, bytes] : WriteAll(test.context, kind)) {
                SCOPED_TRACE(test.label + " kind " + std::to_string(KindNumber(kind)) + " " + file);
                // Every LF must follow a CR and every CR must precede an LF, so a bare break of
                // either kind fails at its byte offset.
                for (size_t i = 0; i < bytes.size(); ++i) {
                    if (bytes[i] == '\n') {
                        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
                    }
                    if (bytes[i] == '\r') {
                        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << i;
                    }
                }
                // The three bytes are the UTF-8 byte-order mark.
                const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
                // A .vcproj written by any kind other than Visual C++ 2005 or 2008 never carries a
                // mark. For the CodeGear kinds that is t1.vcproj, as EachKindWritesExactlyItsFiles
                // lists.
                const bool plainTest =
                    EndsWith(file, ".vcproj") && kind != VisualCpp2005 && kind != VisualCpp2008;
                // A mark is expected on 2010-family solutions, on the project's own .vcproj
                // (sim.vcproj, but not t1.vcproj), on every .vcxproj, .filters and .vcxproj.user
                // file, and on any other name ending in "proj", which covers .cbproj and
                // .groupproj.
                const bool expectBom =
                    (EndsWith(file, ".sln") && IsVisualCpp2010Kind(kind)) ||
                    (EndsWith(file, ".vcproj") && file == test.context.name + ".vcproj") ||
                    EndsWith(file, ".vcxproj") || EndsWith(file, ".filters") ||
                    EndsWith(file, ".vcxproj.user") ||
                    (EndsWith(file, "proj") && !EndsWith(file, ".vcproj"));
                EXPECT_EQ(bom, expectBom && !plainTest);
                // Only dllmacro.h ends in a final CR LF; every other file ends without a line
                // break.
                EXPECT_EQ(EndsWith(bytes, "\r\n"), file == "dllmacro.h");
            }
        }
    }
}

TEST(IdeInvariants, EveryXmlFileIsWellFormed) {
    for (const Case& test : Cases()) {
        for (CompilerKind kind : kKinds) {
            for (const auto& [file, bytes] : WriteAll(test.context, kind)) {
                if (!IsXml(file)) continue;
                SCOPED_TRACE(test.label + " kind " + std::to_string(KindNumber(kind)) + " " + file);
                // The awkward project runs through here too, so an unescaped &, < or quote in any
                // name or list item makes parsing throw.
                EXPECT_NO_THROW(QN::util::ParseXml(bytes));
            }
        }
    }
}

TEST(IdeInvariants, AwkwardNamesComeBackUnchangedFromTheXml) {
    const IdeContext c = AwkwardContext();
    const FileMap files = WriteAll(c, VisualCpp2010);
    // files.at throws if the library project is missing, which shows that the file name carries
    // the raw ampersand.
    const auto project = QN::util::ParseXml(files.at("R&D.vcxproj"));
    EXPECT_EQ(project.root.Child("PropertyGroup")->Child("RootNamespace")->text, "R&D");
    std::string defines;
    // The defines of every ItemDefinitionGroup are joined with newlines so a single search covers
    // all configurations.
    for (const auto* group : project.root.Children("ItemDefinitionGroup")) {
        defines += group->Child("ClCompile")->Child("PreprocessorDefinitions")->text + "\n";
    }
    // The semicolons on both sides show that S="x" and A<B are whole items sitting between other
    // items, not fragments.
    EXPECT_NE(defines.find(";S=\"x\";A<B;"), std::string::npos) << defines;
    // The export macro is the project name followed by _EXPORTS, and the ampersand survives the
    // round trip through the XML.
    EXPECT_NE(defines.find(";R&D_EXPORTS;"), std::string::npos) << defines;
}

// The files each kind writes: nothing more, nothing less.
TEST(IdeInvariants, EachKindWritesExactlyItsFiles) {
    const std::set<std::string> common = {"dllmacro.h", "dllmacro.cpp"};
    // The Visual C++ 2005 and 2008 user file's name carries the fixture's computer name PC1 and
    // user name ann. The CodeGear kinds write three .cbproj files per project (_lib, _dll, _bpl),
    // a group file, and t1.vcproj.
    const std::map<CompilerKind, std::set<std::string>> expected = {
        {VisualCpp2005, {"sim.sln", "sim.vcproj", "t1.vcproj", "t1.vcproj.PC1.ann.user"}},
        {VisualCpp2008, {"sim.sln", "sim.vcproj", "t1.vcproj", "t1.vcproj.PC1.ann.user"}},
        {VisualCpp2010,
         {"sim.sln", "sim.vcxproj", "sim.vcxproj.filters", "t1.vcxproj", "t1.vcxproj.filters",
          "t1.vcxproj.user"}},
        {VisualCpp2010x64,
         {"sim.sln", "sim.vcxproj", "sim.vcxproj.filters", "t1.vcxproj", "t1.vcxproj.filters",
          "t1.vcxproj.user"}},
        {CodeGear2009,
         {"sim.groupproj", "sim_lib.cbproj", "sim_dll.cbproj", "sim_bpl.cbproj", "t1_lib.cbproj",
          "t1_dll.cbproj", "t1_bpl.cbproj", "t1.vcproj"}},
        {CodeGear2010,
         {"sim.groupproj", "sim_lib.cbproj", "sim_dll.cbproj", "sim_bpl.cbproj", "t1_lib.cbproj",
          "t1_dll.cbproj", "t1_bpl.cbproj", "t1.vcproj"}},
    };
    for (const auto& [kind, names] : expected) {
        std::set<std::string> written;
        // Only the file names are compared here; the contents are checked by the other tests.
        for (const auto& entry : WriteAll(QN::testing::SimContext(), kind))
            written.insert(entry.first);
        std::set<std::string> want = names;
        want.insert(common.begin(), common.end());
        EXPECT_EQ(written, want) << "kind " << KindNumber(kind);
    }
}

// The .vcxproj, .cbproj and .groupproj files keep a braced GUID in the first PropertyGroup's
// ProjectGuid. The fallback reads the .vcproj attribute and adds the braces.
std::string ProjectGuidOf(const std::string& bytes) {
    const auto doc = QN::util::ParseXml(bytes);
    if (const auto* group = doc.root.Child("PropertyGroup")) {
        if (const auto* guid = group->Child("ProjectGuid")) return guid->text;
    }
    return "{" + *doc.root.Attribute("ProjectGUID") + "}";  // never reached for these files
}

// Returns the attribute as written; the callers compare it with the braced fixture UUID, so the
// .vcproj stores it already in braces.
std::string VcprojGuid(const std::string& bytes) {
    return *QN::util::ParseXml(bytes).root.Attribute("ProjectGUID");
}

TEST(IdeInvariants, IdentifiersAgreeBetweenSolutionGroupAndProjects) {
    const IdeContext c = QN::testing::SimContext();
    // The braced, lower-case UUIDs exactly as the fixture holds them. The solution is checked
    // against their upper-case forms.
    const std::string lib = "{" + c.uuid + "}";
    const std::string t1 = "{" + c.testModules[0].uuid + "}";
    for (CompilerKind kind : {VisualCpp2005, VisualCpp2008, VisualCpp2010, VisualCpp2010x64}) {
        std::string typeId;
        const FileMap files = WriteAll(c, kind, &typeId);
        SCOPED_TRACE(KindNumber(kind));
        const bool vs2010 = IsVisualCpp2010Kind(kind);
        const std::string libGuid =
            vs2010 ? ProjectGuidOf(files.at("sim.vcxproj")) : VcprojGuid(files.at("sim.vcproj"));
        const std::string t1Guid =
            vs2010 ? ProjectGuidOf(files.at("t1.vcxproj")) : VcprojGuid(files.at("t1.vcproj"));
        EXPECT_EQ(libGuid, lib);
        EXPECT_EQ(t1Guid, t1);
        const std::string& sln = files.at("sim.sln");
        // In the solution, the project-type GUID is the identifier returned by WriteAllIdeFiles,
        // upper-cased and wrapped in braces.
        const std::string type = QN::util::ToUpperAscii(typeId);
        const std::string ext = vs2010 ? ".vcxproj" : ".vcproj";
        // A whole Project line has to match: type GUID, display name, relative project file and
        // the project's upper-case GUID, in that order.
        EXPECT_NE(sln.find("Project(\"{" + type + "}\") = \"sim\", \"sim" + ext + "\", \"" +
                           QN::util::ToUpperAscii(lib) + "\""),
                  std::string::npos);
        EXPECT_NE(sln.find("Project(\"{" + type + "}\") = \"t1\", \"t1" + ext + "\", \"" +
                           QN::util::ToUpperAscii(t1) + "\""),
                  std::string::npos);
        // The library GUID on both sides of " = ", indented by two tabs and ended by CR LF, is the
        // form a solution uses for a dependency entry.
        const std::string dependency =
            "\t\t" + QN::util::ToUpperAscii(lib) + " = " + QN::util::ToUpperAscii(lib) + "\r\n";
        EXPECT_NE(sln.find(dependency), std::string::npos);
        if (vs2010) {
            const auto test = QN::util::ParseXml(files.at("t1.vcxproj"));
            const QN::util::XmlElement* reference = nullptr;
            // Scans the top-level groups and keeps the first ProjectReference found.
            for (const auto& group : test.root.children) {
                if (!reference) reference = group.Child("ProjectReference");
            }
            ASSERT_NE(reference, nullptr);
            EXPECT_EQ(*reference->Attribute("Include"), "sim.vcxproj");
            // The reference carries the library GUID in the fixture's lower-case form, unlike the
            // solution's upper-case form.
            EXPECT_EQ(reference->Child("Project")->text, lib);
        }
    }
    for (CompilerKind kind : {CodeGear2009, CodeGear2010}) {
        std::string typeId;
        const FileMap files = WriteAll(c, kind, &typeId);
        // The group file's GUID is the fresh identifier, while all three variants of a project
        // share that project's own UUID.
        EXPECT_EQ(ProjectGuidOf(files.at("sim.groupproj")), "{" + typeId + "}");
        for (const char* suffix : {"_lib", "_dll", "_bpl"}) {
            EXPECT_EQ(ProjectGuidOf(files.at(std::string("sim") + suffix + ".cbproj")), lib);
            EXPECT_EQ(ProjectGuidOf(files.at(std::string("t1") + suffix + ".cbproj")), t1);
        }
    }
}

TEST(IdeInvariants, EveryConfigurationAppearsOnceInEachBlockAndOnlyItsPlatform) {
    const IdeContext c = QN::testing::SimContext();
    for (CompilerKind kind : {VisualCpp2010, VisualCpp2010x64}) {
        const FileMap files = WriteAll(c, kind);
        const std::string platform = kind == VisualCpp2010x64 ? "x64" : "Win32";
        for (const char* file : {"sim.vcxproj", "t1.vcxproj"}) {
            SCOPED_TRACE(std::string(file) + " kind " + std::to_string(KindNumber(kind)));
            const std::string& text = files.at(file);
            for (const char* configuration : {"Debug", "DebugDll", "Release", "ReleaseDll"}) {
                // The condition includes the following "|platform'" and the closing quote, so
                // counting "Debug" never also counts the "DebugDll" lines.
                const std::string condition =
                    "=='" + std::string(configuration) + "|" + platform + "'\"";
                size_t count = 0;
                for (size_t at = text.find(condition); at != std::string::npos;
                     at = text.find(condition, at + 1)) {
                    ++count;
                }
                // configuration group, property sheets, output folders, item definitions
                EXPECT_EQ(count, 4u) << configuration;
            }
        }
        // Every written file, including the solution and filters, must avoid the other platform's
        // name. A Win32 build must also never mention WIN64.
        for (const auto& [file, text] : files) {
            if (kind == VisualCpp2010x64) {
                EXPECT_EQ(text.find("Win32"), std::string::npos) << file;
            }
            if (kind == VisualCpp2010) {
                EXPECT_EQ(text.find("x64"), std::string::npos) << file;
                EXPECT_EQ(text.find("WIN64"), std::string::npos) << file;
            }
        }
    }
}

// The test program lands where the library's DLL lands, which is where the run command and the
// search path look for them.
TEST(IdeInvariants, OutputFoldersAgreeWithTheSearchPath) {
    const IdeContext c = QN::testing::SimContext();
    for (CompilerKind kind : {VisualCpp2010, VisualCpp2010x64}) {
        const FileMap files = WriteAll(c, kind);
        // Collects the OutDir of each top-level group in document order.
        const auto outDirs = [](const std::string& bytes) {
            std::vector<std::string> dirs;
            for (const auto& group : QN::util::ParseXml(bytes).root.children) {
                if (const auto* out = group.Child("OutDir")) dirs.push_back(out->text);
            }
            return dirs;
        };
        const std::vector<std::string> library = outDirs(files.at("sim.vcxproj"));
        // Four entries, one for each of the four configurations checked above.
        ASSERT_EQ(library.size(), 4u);
        // The test project must use the same output folders in the same order, so the test program
        // lands beside the library's DLL.
        EXPECT_EQ(outDirs(files.at("t1.vcxproj")), library);
        const std::string tag = kind == VisualCpp2010x64 ? "VC10x64" : "VC10";
        // The second OutDir uses $(Configuration) under the kind's tag, for example
        // VC10\$(Configuration)\.
        EXPECT_EQ(library[1], tag + "\\$(Configuration)\\");
        std::string first = RuntimePath(c, tag, "DebugDll");
        // Keeps the search path's first entry up to and including its ';'. For VC10 that is
        // C:\work\sim\VC10\DebugDll;.
        first = first.substr(0, first.find(';') + 1);
        EXPECT_EQ(first, c.directory + tag + "\\DebugDll;");
    }
}

TEST(IdeInvariants, CodeGear2010WritesWhatCodeGear2009Writes) {
    // Equal maps mean the same file names and the same bytes. This depends on both contexts'
    // identifier counters starting at 1.
    EXPECT_EQ(WriteAll(QN::testing::SimContext(), CodeGear2010),
              WriteAll(QN::testing::SimContext(), CodeGear2009));
}

// The test program is the project's stem in its output folder, with the default extension: the
// run command looks for tag\configuration\M.exe.
TEST(IdeInvariants, TestProgramsNameNoOtherTarget) {
    for (CompilerKind kind : {VisualCpp2010, VisualCpp2010x64}) {
        const std::string test = WriteAll(QN::testing::SimContext(), kind).at("t1.vcxproj");
        // With none of these elements, the test program keeps the stem and extension that the run
        // command expects.
        EXPECT_EQ(test.find("<TargetName>"), std::string::npos);
        EXPECT_EQ(test.find("<TargetExt>"), std::string::npos);
        EXPECT_EQ(test.find("<OutputFile>"), std::string::npos);
    }
}

TEST(IdeInvariants, TwoCallsDifferOnlyInTheFreshIdentifiers) {
    for (CompilerKind kind : kKinds) {
        std::string first, second;
        const FileMap a = WriteAll(QN::testing::SimContext(), kind, &first);
        const FileMap b = WriteAll(QN::testing::SimContext(), kind, &second);
        // Two separate SimContexts each hold their own counter starting at 1, so their fresh
        // identifiers match.
        EXPECT_EQ(a, b) << KindNumber(kind);  // same counter start, so same bytes
        // WriteAll takes the context by value. The copy's newUuid holds the same shared counter,
        // so the second call draws the next number and id2 differs from id1.
        IdeContext c = QN::testing::SimContext();
        std::string id1, id2;
        WriteAll(c, kind, &id1);
        WriteAll(c, kind, &id2);
        EXPECT_NE(id1, id2) << KindNumber(kind);
    }
}

}  // namespace
