// The IDE writers reached through the project: what they take from its modules, packages and
// the settings, and the files that one call leaves in the project folder.
#include "designer/ide/project_ide.h"
#include "designer/model/orn_designer_common.h"
#include "support/temp_folder.h"
#include "util/registry.h"
#include "util/strings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace QN::Designer;

class ProjectIde : public ::testing::Test {
protected:
    // Library, package and test modules are interleaved, so the tests can show that library order
    // is kept and that both util:: modules give one package name.
    void SetUp() override {
        project.name = "sim";
        project.directory = folder.Path() + "/";
        project.AddModule("Counter");
        project.modules.emplace_back("util::Clock");
        project.AddModule("t1").test = true;
        project.AddModule("Gen");
        project.modules.emplace_back("util::Timer");
    }

    void SetSetting(const std::string& name, const std::string& value) {
        // A failed ASSERT in this helper only returns from the helper; the calling test still runs
        // on.
        ASSERT_TRUE(QN::util::WriteRegistryValue(GetSettingsKey() + name, value, true));
    }

    QN::testing::TempSettings settings;
    QN::testing::TempFolder folder;
    Project project;
};

TEST_F(ProjectIde, LibraryTestAndPackageModulesAreToldApart) {
    const IdeContext c = GatherIdeContext(project);
    // Only Counter and Gen count as library modules; the util:: modules and the test module t1 are
    // excluded.
    ASSERT_EQ(c.libraryModules.size(), 2u);
    EXPECT_EQ(c.libraryModules[0].name, "Counter");
    EXPECT_EQ(c.libraryModules[1].name, "Gen");
    EXPECT_EQ(c.libraryModules[0].uuid, project.FindModule("Counter")->uuid);
    ASSERT_EQ(c.testModules.size(), 1u);
    EXPECT_EQ(c.testModules[0].name, "t1");
    // Two util:: modules yield the package name util once.
    EXPECT_EQ(c.packageNames, std::vector<std::string>{"util"});
}

TEST_F(ProjectIde, SettingsAndPackagesGiveTheFolders) {
    SetSetting("ORN_include", "/opt/orn/include");
    SetSetting("ORN_lib", "/opt/orn/lib");
    project.packages = {"C:\\pkgs\\util\\util.orn", "/abs/io/io.orn"};
    const IdeContext c = GatherIdeContext(project);
    EXPECT_EQ(c.ornInclude, "/opt/orn/include");
    EXPECT_EQ(c.ornLib, "/opt/orn/lib");
    // in the set's order
    EXPECT_EQ(c.packageFolders, (std::vector<std::string>{"/abs/io", "C:\\pkgs\\util"}));
    // The search path is the project folder, then the kernel lib, then each package folder in that
    // sorted order.
    EXPECT_EQ(project.GetRuntimePath("VC10", "DebugDll"),
              project.directory +
                  "VC10\\DebugDll;/opt/orn/lib\\DebugDll;/abs/io\\VC10\\DebugDll;"
                  "C:\\pkgs\\util\\VC10\\DebugDll;");
}

TEST_F(ProjectIde, OneCallWritesTheWholeSetIntoTheProjectFolder) {
    project.WriteDllMacro();
    const std::string id = project.WriteIdeFiles(CompilerKind::VisualCpp2010);
    // 36 is the length of a hyphenated UUID in 8-4-4-4-12 form.
    EXPECT_EQ(id.size(), 36u);
    for (const char* file :
         {"dllmacro.h", "dllmacro.cpp", "sim.sln", "sim.vcxproj", "sim.vcxproj.filters",
          "t1.vcxproj", "t1.vcxproj.filters", "t1.vcxproj.user"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
    }
    const std::string library = folder.Read("sim.vcxproj");
    // Counter and Gen sit on consecutive lines with four-space indent and CR LF, in project order.
    EXPECT_NE(library.find("<ClCompile Include=\".\\Counter.cpp\" />\r\n"
                           "    <ClCompile Include=\".\\Gen.cpp\" />"),
              std::string::npos);
    // Neither the package module Clock nor the test module t1 appears anywhere in the library
    // project.
    EXPECT_EQ(library.find("Clock"), std::string::npos);
    EXPECT_EQ(library.find("t1"), std::string::npos);
    // The solution carries the project's UUID in upper case.
    EXPECT_NE(folder.Read("sim.sln").find(QN::util::ToUpperAscii(project.uuid)), std::string::npos);
}

// Only the own library modules, in project order, in every kind's library project.
TEST_F(ProjectIde, LibraryProjectsOfEveryKindListOnlyTheLibraryModules) {
    const struct {
        CompilerKind kind;
        const char* file;
        const char* counter;
        const char* gen;
    } rows[] = {
        {CompilerKind::VisualCpp2005, "sim.vcproj", "\".\\Counter.cpp\"", "\".\\Gen.cpp\""},
        {CompilerKind::VisualCpp2010, "sim.vcxproj", "\".\\Counter.cpp\"", "\".\\Gen.cpp\""},
        {CompilerKind::VisualCpp2010, "sim.vcxproj.filters", "\".\\Counter.cpp\"",
         "\".\\Gen.cpp\""},
        {CompilerKind::CodeGear2009, "sim_lib.cbproj", "\"Counter.cpp\"", "\"Gen.cpp\""},
    };
    for (const auto& row : rows) {
        // All rows write into the same folder, and each row reads a file from its own kind's
        // write.
        ASSERT_NE(project.WriteIdeFiles(row.kind), "");
        const std::string text = folder.Read(row.file);
        const size_t counter = text.find(row.counter);
        EXPECT_NE(counter, std::string::npos) << row.file;
        // Counter must appear before Gen, which follows project order.
        EXPECT_LT(counter, text.find(row.gen)) << row.file;
        EXPECT_EQ(text.find("Clock"), std::string::npos) << row.file;
        EXPECT_EQ(text.find("t1."), std::string::npos) << row.file;
    }
}

TEST_F(ProjectIde, UnsavedProjectWritesNothing) {
    project.directory.clear();
    // A project with no directory counts as unsaved and yields the empty string.
    EXPECT_EQ(project.WriteIdeFiles(CompilerKind::VisualCpp2008), "");
}

}  // namespace
