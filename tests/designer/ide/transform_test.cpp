// Kinds that differ only in a few words are checked as transforms of one another rather than
// through a stored file each.
#include "designer/ide/cbproj_writer.h"
#include "designer/ide/solution_writer.h"
#include "designer/ide/vcproj_writer.h"
#include "designer/ide/vcxproj_common.h"
#include "designer/ide/vcxproj_library_writer.h"
#include "designer/ide/vcxproj_test_writer.h"
#include "ide_fixture.h"
#include "util/strings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace QN::Designer;
using QN::testing::SimContext;

// Applies the pairs one after another over the whole text, so a later pair also sees text an
// earlier pair wrote. The text is taken by value and the changed copy is returned.
std::string Replaced(std::string text,
                     const std::vector<std::pair<std::string, std::string>>& swaps) {
    for (const auto& [from, to] : swaps) QN::util::ReplaceAll(text, from, to, false);
    return text;
}

// Drops every line that equals one of the given lines exactly, leading tabs included, and keeps
// the rest in their order, joined by line feeds.
std::string WithoutLines(const std::string& text, const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : QN::util::SplitString(text, '\n')) {
        bool drop = false;
        for (const std::string& l : lines) drop = drop || line == l;
        if (!drop) out += line + "\n";
    }
    // For "a\nb" the pieces are "a" and "b" and the loop builds "a\nb\n", so the last feed goes.
    // For "a\n" the empty last piece leaves the result ending in a feed, as the input did.
    out.pop_back();  // SplitString gave one piece more than there were line feeds
    return out;
}

// Each pair is old and new text, telling the 32-bit Visual C++ 2010 output from the 64-bit one.
// The VC10 tag becomes VC10x64, the tag the settings give the 64-bit kind.
const std::vector<std::pair<std::string, std::string>> kWin32ToX64 = {{"Win32Proj", "x64Proj"},
                                                                      {"Win32", "x64"},
                                                                      {"VC10", "VC10x64"},
                                                                      {"WIN32", "WIN64"},
                                                                      {"MachineX86", "MachineX64"}};

// One context serves both sides, so any identifiers it holds are the same on both and only the
// swapped words can differ. The library project, a test project, the user file and the solution
// are each covered.
TEST(IdeTransforms, Vs2010x64IsWin32WithThePlatformWordsSwapped) {
    const IdeContext c = SimContext();
    const IdeModule& t1 = c.testModules[0];
    EXPECT_EQ(EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010x64),
              Replaced(EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010), kWin32ToX64));
    EXPECT_EQ(EmitTestVcxproj(c, t1, CompilerKind::VisualCpp2010x64),
              Replaced(EmitTestVcxproj(c, t1, CompilerKind::VisualCpp2010), kWin32ToX64));
    EXPECT_EQ(EmitVcxprojUser(c, CompilerKind::VisualCpp2010x64),
              Replaced(EmitVcxprojUser(c, CompilerKind::VisualCpp2010), kWin32ToX64));
    EXPECT_EQ(EmitSolution(c, CompilerKind::VisualCpp2010x64, "e"),
              Replaced(EmitSolution(c, CompilerKind::VisualCpp2010, "e"), kWin32ToX64));
}

TEST(IdeTransforms, Vs2005IsVs2008WithOlderVersionsAndWithoutTheNewerLines) {
    const IdeContext c = SimContext();
    const IdeModule& t1 = c.testModules[0];
    const std::vector<std::pair<std::string, std::string>> older = {{"9.00", "8.00"},
                                                                    {"VC9", "VC8"}};
    // Only the 2008 project files carry these lines. Each must match a whole line, so the two
    // indented ones carry their four leading tabs.
    const std::vector<std::string> newer = {"TargetFrameworkVersion=\"131072\"",
                                            "\t\t\t\tRandomizedBaseAddress=\"1\"",
                                            "\t\t\t\tDataExecutionPrevention=\"0\""};
    // Fresh filter identifiers come from separate counters so that both sides match.
    EXPECT_EQ(
        EmitLibraryVcproj(SimContext(), CompilerKind::VisualCpp2005),
        WithoutLines(Replaced(EmitLibraryVcproj(SimContext(), CompilerKind::VisualCpp2008), older),
                     newer));
    EXPECT_EQ(
        EmitTestVcproj(SimContext(), t1, CompilerKind::VisualCpp2005),
        WithoutLines(Replaced(EmitTestVcproj(SimContext(), t1, CompilerKind::VisualCpp2008), older),
                     newer));
    // The user file needs only the version swaps and no line removal.
    EXPECT_EQ(EmitVcprojUser(c, CompilerKind::VisualCpp2005),
              Replaced(EmitVcprojUser(c, CompilerKind::VisualCpp2008), older));
    // The solution header has its own numbering, one step above the project files' version, so it
    // gets its own pairs instead of older.
    EXPECT_EQ(EmitSolution(c, CompilerKind::VisualCpp2005, "e"),
              Replaced(EmitSolution(c, CompilerKind::VisualCpp2008, "e"),
                       {{"10.00", "9.00"}, {"Visual Studio 2008", "Visual Studio 2005"}}));
}

TEST(IdeTransforms, TestFilterFileIsTheLibrarysWithItsOwnProjectFileLast) {
    const IdeContext c = SimContext();
    // Each side starts from a fresh context, because two calls on one context give different
    // identifiers, as the next check shows. Apart from that, the only difference is the quoted
    // project file name.
    EXPECT_EQ(EmitVcxprojFilters(SimContext(), "t1"),
              Replaced(EmitVcxprojFilters(SimContext(), "sim"), {{"\"sim.orn\"", "\"t1.orn\""}}));
    EXPECT_NE(EmitVcxprojFilters(c, "sim"), EmitVcxprojFilters(c, "sim"))
        << "every filter file gets fresh identifiers";
}

TEST(IdeTransforms, CppBuilderVariantsDifferOnlyWhereTheVariantSays) {
    const IdeContext c = SimContext();
    // A library's static and DLL projects of one name share the identifier and name their
    // output folders by variant.
    const std::string lib = EmitCbproj(c, c.name, c.uuid, 0, false);
    // The fourth argument picks the variant: 0 for the static library and 1 for the DLL, as the
    // folder checks below show.
    const std::string dll = EmitCbproj(c, c.name, c.uuid, 1, false);
    for (const std::string& text : {lib, dll}) {
        EXPECT_NE(text.find("<ProjectGuid>{" + c.uuid + "}</ProjectGuid>"), std::string::npos);
    }
    // CB9 is the tag of CodeGear C++ 2009. The DLL variant appends Dll to the configuration folder
    // name.
    EXPECT_NE(lib.find("<FinalOutputDir>CB9\\Debug\\</FinalOutputDir>"), std::string::npos);
    EXPECT_NE(dll.find("<FinalOutputDir>CB9\\DebugDll\\</FinalOutputDir>"), std::string::npos);
    // The static library links nothing: no configuration library path.
    EXPECT_EQ(lib.find("<ILINK_LibraryPath>$(BDS)\\lib\\debug"), std::string::npos);
    // Only the DLL project carries the debug library path.
    EXPECT_NE(dll.find("<ILINK_LibraryPath>$(BDS)\\lib\\debug"), std::string::npos);
}

}  // namespace
