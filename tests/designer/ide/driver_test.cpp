// How the driver behaves when files cannot be written or identifiers cannot be made.
#include "designer/ide/ide_files.h"
#include "ide_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace QN::Designer;
using QN::testing::TempFolder;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A project that was never saved has no folder: its files must not land in the current one.
TEST(IdeDriver, ProjectWithoutFolderWritesNothing) {
    TempFolder folder;
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    IdeContext c = QN::testing::SimContext();
    c.directory.clear();
    std::string result = "unset";
    for (int kind : {8, 10, 20}) result = WriteAllIdeFiles(c, kind);
    WriteDllMacroFiles(c);
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(IdeDriver, MissingFolderGivesEmptyResultAndNoFiles) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/missing/";
    for (int kind : {9, 11, 21}) EXPECT_EQ(WriteAllIdeFiles(c, kind), "") << kind;
}

TEST(IdeDriver, TopFileThatCannotBeCreatedStopsEverything) {
    for (const char* top : {"sim.sln", "sim.groupproj"}) {
        TempFolder folder;
        std::filesystem::create_directory(folder / top);
        IdeContext c = QN::testing::SimContext();
        c.directory = folder.Path() + "/";
        EXPECT_EQ(WriteAllIdeFiles(c, std::string(top) == "sim.sln" ? 10 : 20), "");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{top});
    }
}

TEST(IdeDriver, OneBlockedProjectFileSkipsOnlyThatFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sim.vcxproj");
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    const std::string id = WriteAllIdeFiles(c, 10);
    EXPECT_EQ(id, "00000000-0000-4000-8000-000000000007");  // after six filter identifiers
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sim.vcxproj"));
    EXPECT_EQ(FilesIn(folder.Path()),
              (std::vector<std::string>{"sim.sln", "sim.vcxproj", "sim.vcxproj.filters",
                                        "t1.vcxproj", "t1.vcxproj.filters", "t1.vcxproj.user"}));
    EXPECT_NE(folder.Read("sim.sln").find("\"sim.vcxproj\""), std::string::npos)
        << "the solution still lists the project";
}

TEST(IdeDriver, FailedIdentifierLeavesEmptyBracesAndAnEmptyResult) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    c.newUuid = [] { return std::string(); };
    EXPECT_EQ(WriteAllIdeFiles(c, 10), "");
    EXPECT_NE(folder.Read("sim.sln").find("Project(\"{}\") = \"sim\""), std::string::npos);
    EXPECT_NE(folder.Read("sim.vcxproj.filters").find("<UniqueIdentifier>{}</UniqueIdentifier>"),
              std::string::npos);
}

TEST(IdeDriver, RewritingReplacesEarlierContentWhole) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    folder.Write("sim.sln", std::string(100000, 'x'));
    ASSERT_NE(WriteAllIdeFiles(c, 8), "");
    const std::string sln = folder.Read("sim.sln");
    EXPECT_EQ(sln.rfind("Microsoft Visual Studio Solution File", 0), 0u);
    EXPECT_EQ(sln.find('x'), std::string::npos);
}

}  // namespace
