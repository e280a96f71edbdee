// How the driver behaves when files cannot be written or identifiers cannot be made.
#include "designer/ide/ide_files.h"
#include "ide_fixture.h"
#include "platform/exception.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace QN::Designer;
using enum CompilerKind;
using QN::testing::KindNumber;

// The message of the QN::Exception that action throws; "" when it throws none.
template <typename Action>
std::string FailureOf(Action action) {
    // Only QN::Exception is caught; any other exception leaves this helper and fails the test.
    try {
        action();
    } catch (const QN::Exception& e) {
        return e.Message();
    }
    return "";
}
using QN::testing::TempFolder;

// Sorted, so a comparison with an expected list does not depend on the order the directory is
// listed in.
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
    // Working inside the temporary folder, so any file written relative to an empty directory
    // would show up in it.
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    IdeContext c = QN::testing::SimContext();
    c.directory.clear();
    std::string result = "unset";
    for (CompilerKind kind : {VisualCpp2005, VisualCpp2010, CodeGear2009})
        result = WriteAllIdeFiles(c, kind);
    WriteDllMacroFiles(c);
    // The previous folder is restored before any check, so later tests do not run inside a folder
    // that TempFolder removes.
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(IdeDriver, MissingFolderGivesEmptyResultAndNoFiles) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    // The folder is named but does not exist; every kind gives an empty result.
    c.directory = folder.Path() + "/missing/";
    for (CompilerKind kind : {VisualCpp2008, VisualCpp2010x64, CodeGear2010})
        EXPECT_EQ(WriteAllIdeFiles(c, kind), "") << KindNumber(kind);
}

TEST(IdeDriver, TopFileThatCannotBeCreatedStopsEverything) {
    for (const char* top : {"sim.sln", "sim.groupproj"}) {
        TempFolder folder;
        // A folder with the top file's name makes creating that file fail, and the only entry left
        // afterwards is that folder, so nothing else was written.
        std::filesystem::create_directory(folder / top);
        IdeContext c = QN::testing::SimContext();
        c.directory = folder.Path() + "/";
        EXPECT_EQ(WriteAllIdeFiles(c, std::string(top) == "sim.sln" ? VisualCpp2010 : CodeGear2009),
                  "");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{top});
    }
}

// A file below the solution or group that cannot be written is reported, never passed over as
// written; a folder in its place blocks it.
TEST(IdeDriver, AnyOtherFileThatCannotBeWrittenIsReported) {
    // Each row blocks one file below the top file with a folder of the same name: project, filters
    // and user files, and the dll and bpl projects, across the compiler kinds.
    const struct {
        CompilerKind kind;
        const char* blocked;
    } rows[] = {
        {VisualCpp2005, "sim.vcproj"},          {VisualCpp2005, "t1.vcproj.PC1.ann.user"},
        {VisualCpp2010, "sim.vcxproj.filters"}, {VisualCpp2010, "sim.vcxproj"},
        {VisualCpp2010x64, "t1.vcxproj"},       {VisualCpp2010, "t1.vcxproj.user"},
        {CodeGear2009, "sim_dll.cbproj"},       {CodeGear2009, "t1.vcproj"},
        {CodeGear2010, "t1_bpl.cbproj"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blocked);
        TempFolder folder;
        std::filesystem::create_directory(folder / row.blocked);
        IdeContext c = QN::testing::SimContext();
        c.directory = folder.Path() + "/";
        // The message carries the blocked path and the system's reason.
        EXPECT_EQ(FailureOf([&] { WriteAllIdeFiles(c, row.kind); }),
                  "Failed to write " + (folder / row.blocked) + ": Is a directory");
    }
    TempFolder folder;
    // The DLL macro files are written by their own call, so they are checked on their own.
    std::filesystem::create_directory(folder / "dllmacro.cpp");
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    EXPECT_EQ(FailureOf([&] { WriteDllMacroFiles(c); }),
              "Failed to write " + (folder / "dllmacro.cpp") + ": Is a directory");
}

// The solution emptied at the start but not written at the end is not a solution.
TEST(IdeDriver, ASolutionThatCannotBeFilledGivesAnEmptyResult) {
    for (CompilerKind kind : {VisualCpp2008, CodeGear2009}) {
        TempFolder folder;
        IdeContext c = QN::testing::SimContext();
        c.directory = folder.Path() + "/";
        const std::string top = folder / (!IsCodeGearKind(kind) ? "sim.sln" : "sim.groupproj");
        // The identifier hook runs while the files are being written, after the top file was
        // created. Here it replaces that file with a folder, so the solution's final write fails
        // and the result must be empty.
        c.newUuid = [top] {
            std::filesystem::remove(top);
            std::filesystem::create_directory(top);
            return std::string("00000000-0000-4000-8000-000000000001");
        };
        EXPECT_EQ(WriteAllIdeFiles(c, kind), "") << KindNumber(kind);
    }
}

TEST(IdeDriver, FailedIdentifierLeavesEmptyBracesAndAnEmptyResult) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    // An empty identifier is written as empty braces in both the solution and the filters file,
    // while the result still comes back empty.
    c.newUuid = [] { return std::string(); };
    EXPECT_EQ(WriteAllIdeFiles(c, VisualCpp2010), "");
    EXPECT_NE(folder.Read("sim.sln").find("Project(\"{}\") = \"sim\""), std::string::npos);
    EXPECT_NE(folder.Read("sim.vcxproj.filters").find("<UniqueIdentifier>{}</UniqueIdentifier>"),
              std::string::npos);
}

TEST(IdeDriver, RewritingReplacesEarlierContentWhole) {
    TempFolder folder;
    IdeContext c = QN::testing::SimContext();
    c.directory = folder.Path() + "/";
    // The old content is longer than the new solution, so finding no 'x' afterwards shows the file
    // was cut to the new length and not overwritten in place.
    folder.Write("sim.sln", std::string(100000, 'x'));
    ASSERT_NE(WriteAllIdeFiles(c, VisualCpp2005), "");
    const std::string sln = folder.Read("sim.sln");
    // rfind from position 0 matches only at the start, so this checks that the solution opens with
    // its header line.
    EXPECT_EQ(sln.rfind("Microsoft Visual Studio Solution File", 0), 0u);
    EXPECT_EQ(sln.find('x'), std::string::npos);
}

}  // namespace
