// Whole files compared byte for byte with stored ones, one per format. Set ORN_WRITE_GOLDENS=1 to
// rewrite the stored files after a deliberate change, then review the difference by hand.
#include "designer/ide/cbproj_writer.h"
#include "designer/ide/dllmacro_writer.h"
#include "designer/ide/solution_writer.h"
#include "designer/ide/vcproj_writer.h"
#include "designer/ide/vcxproj_common.h"
#include "designer/ide/vcxproj_library_writer.h"
#include "designer/ide/vcxproj_test_writer.h"
#include "ide_fixture.h"
#include "platform/text_file.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace QN::Designer;

const char* const kTypeId = "5e1f0000-0000-4000-8000-0000000000ee";

// One stored file: its path relative to the ide test-data folder, and the writer call that must
// reproduce it from a context.
struct GoldenRow {
    const char* file;
    // Each call receives a freshly built SimContext, so the counting identifier source starts at 1
    // for every row and no row's output depends on the rows before it.
    std::function<std::string(const IdeContext&)> emit;
};

const GoldenRow kRows[] = {
    {"vs2010/sim.sln",
     [](const IdeContext& c) { return EmitSolution(c, CompilerKind::VisualCpp2010, kTypeId); }},
    {"vs2010/sim.vcxproj",
     [](const IdeContext& c) { return EmitLibraryVcxproj(c, CompilerKind::VisualCpp2010); }},
    {"vs2010/sim.vcxproj.filters",
     [](const IdeContext& c) { return EmitVcxprojFilters(c, c.name); }},
    {"vs2010/t1.vcxproj",
     [](const IdeContext& c) {
         // SimContext has exactly one test module, so index 0 is t1, which is where the stored
         // t1.* file names come from.
         return EmitTestVcxproj(c, c.testModules[0], CompilerKind::VisualCpp2010);
     }},
    {"vs2010/t1.vcxproj.user",
     [](const IdeContext& c) { return EmitVcxprojUser(c, CompilerKind::VisualCpp2010); }},
    {"vs2008/sim.sln",
     [](const IdeContext& c) { return EmitSolution(c, CompilerKind::VisualCpp2008, kTypeId); }},
    {"vs2008/sim.vcproj",
     [](const IdeContext& c) { return EmitLibraryVcproj(c, CompilerKind::VisualCpp2008); }},
    {"vs2008/t1.vcproj",
     [](const IdeContext& c) {
         return EmitTestVcproj(c, c.testModules[0], CompilerKind::VisualCpp2008);
     }},
    {"vs2008/t1.vcproj.PC1.ann.user",
     [](const IdeContext& c) { return EmitVcprojUser(c, CompilerKind::VisualCpp2008); }},
    {"vs2005/sim.sln",
     [](const IdeContext& c) { return EmitSolution(c, CompilerKind::VisualCpp2005, kTypeId); }},
    {"vs2005/sim.vcproj",
     [](const IdeContext& c) { return EmitLibraryVcproj(c, CompilerKind::VisualCpp2005); }},
    {"vs2005/t1.vcproj",
     [](const IdeContext& c) {
         return EmitTestVcproj(c, c.testModules[0], CompilerKind::VisualCpp2005);
     }},
    {"vs2005/t1.vcproj.PC1.ann.user",
     [](const IdeContext& c) { return EmitVcprojUser(c, CompilerKind::VisualCpp2005); }},
    {"cb2009/sim_dll.cbproj",
     [](const IdeContext& c) { return EmitCbproj(c, c.name, c.uuid, 1, false); }},
    {"cb2009/t1_bpl.cbproj",
     [](const IdeContext& c) {
         // The fourth argument selects the variant: 1 for the library's DLL project and 2 for the
         // test module's package project, which matches the _dll and _bpl file names.
         return EmitCbproj(c, c.testModules[0].name, c.testModules[0].uuid, 2, true);
     }},
    {"cb2009/sim.groupproj", [](const IdeContext& c) { return EmitGroupproj(c, kTypeId); }},
    {"dllmacro.h", [](const IdeContext& c) { return EmitDllMacroHeader(c); }},
    {"dllmacro.cpp", [](const IdeContext& c) { return EmitDllMacroSource(c); }},
};

// Reads in binary mode, so CR LF pairs and a leading byte-order mark are compared exactly as
// stored. A missing file gives an empty string, and the comparison then reports it instead of the
// test stopping.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IdeGoldens, EveryFormatMatchesItsStoredFile) {
    // Only the variable's presence is checked, so any value, even an empty one, switches the test
    // from comparing to rewriting.
    const bool rewrite = std::getenv("ORN_WRITE_GOLDENS") != nullptr;
    for (const GoldenRow& row : kRows) {
        const std::string path = std::string(ORN_TEST_DATA_DIR) + "/ide/" + row.file;
        // The output is converted to CR LF before it is both written and compared, so the stored
        // files hold CR LF line ends.
        const std::string bytes = QN::platform::ToCrlf(row.emit(QN::testing::SimContext()));
        if (rewrite) {
            // A failed write stops the whole test at once. After a successful write, continue
            // skips comparing against the file that was just written.
            ASSERT_TRUE(QN::platform::WriteFileAtomically(path, bytes)) << path;
            continue;
        }
        // EXPECT rather than ASSERT, so one run reports every format that differs, each labelled
        // by its relative name.
        EXPECT_EQ(bytes, ReadBytes(path)) << row.file;
    }
}

}  // namespace
