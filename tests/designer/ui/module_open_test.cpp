#include "designer/project/orn_project.h"
#include "designer/ui/logic/module_open.h"
#include "platform/exception.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace QN::ui {
namespace {

using Designer::GetProject;
using Designer::Project;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A module m1 saved in its own project under folder/lib, with user code in its header, and an
// open project under folder/p.
class ModuleOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder / "p");
        fs::create_directories(folder / "lib");
        fs::create_directories(folder / "p");
        Project& lib = GetProject();
        lib = Project();
        lib.SetPath(folder / "lib/lib.orn");
        lib.AddModule("m1").headerUserCode = "\nint fromLib;";
        lib.Save(true);  // laid out afresh over what an earlier row left
        // Older than anything written later, so that a copy stamped now would show.
        for (const char* file : {"lib/m1.h", "lib/m1.cpp"})
            fs::last_write_time(folder / file,
                                fs::last_write_time(folder / file) - std::chrono::hours(48));
        GetProject() = Project();
        GetProject().SetPath(folder / "p/p.orn");
    }
    void TearDown() override { GetProject() = Project(); }

    QN::testing::TempFolder folder;
};

// The module's user code comes from the files opened with it, whatever their name; nothing is
// copied beside the project, and an old file of the module's name there gives nothing.
TEST_F(ModuleOpenTest, TheModuleTakesTheCodeOfTheFilesOpenedWithItAndLeavesNothingBehind) {
    enum Setup { Plain, UnderAnotherName, SourceMissing, ModuleAlreadyHeld, NoModuleFile };
    struct Row {
        const char* what;
        Setup setup;
        const char* file;  // below folder
        const char* code;  // the header's user code taken; nullptr: the open fails
    };
    const Row rows[] = {
        {"its own name", Plain, "lib/m1.ornmod", "int fromLib;"},
        {"a copy under another name", UnderAnotherName, "lib/m1copy.ornmod", "int fromCopy;"},
        {"no source beside it", SourceMissing, "lib/m1.ornmod", "int fromLib;"},
        {"a module the project holds", ModuleAlreadyHeld, "lib/m1.ornmod", nullptr},
        {"no module file", NoModuleFile, "lib/none.ornmod", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        folder.Write("p/m1.h",
                     "#pragma region ORN User Code\nint oldUnrelated;\n#pragma endregion\n");
        if (row.setup == UnderAnotherName) {
            fs::copy_file(folder / "lib/m1.ornmod", folder / "lib/m1copy.ornmod");
            folder.Write("lib/m1copy.h",
                         "#pragma region ORN User Code\nint fromCopy;\n#pragma endregion\n");
        }
        if (row.setup == SourceMissing) fs::remove(folder / "lib/m1.cpp");
        if (row.setup == ModuleAlreadyHeld) GetProject().AddModule("m1");
        const std::size_t modules = GetProject().modules.size();

        const ModuleOpening opened = OpenModuleFile(GetProject(), folder / row.file);

        // Nothing is copied in, and the old header of the module's name stays as it was.
        EXPECT_EQ(folder.Read("p/m1.h"),
                  "#pragma region ORN User Code\nint oldUnrelated;\n#pragma endregion\n");
        for (const char* name : {"p/m1.cpp", "p/m1copy.h", "p/m1copy.cpp"})
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        if (!row.code) {
            EXPECT_EQ(opened.moduleName, "");
            EXPECT_EQ(opened.error.rfind("Failed to open: ", 0), 0u) << opened.error;
            EXPECT_EQ(GetProject().modules.size(), modules);
            continue;
        }
        EXPECT_EQ(opened.error, "");
        ASSERT_EQ(opened.moduleName, "m1");
        EXPECT_THAT(GetProject().FindModule("m1")->headerUserCode, HasSubstr(row.code));
        EXPECT_THAT(GetProject().FindModule("m1")->headerUserCode,
                    ::testing::Not(HasSubstr("oldUnrelated")));

        // The project's save meets the old header, which no module of it wrote, and asks;
        // with nobody to answer it writes nothing.
        EXPECT_THROW(GetProject().Save(), QN::Exception);
        EXPECT_FALSE(fs::exists(folder / "p/m1.ornmod"));
    }
}

// A module file in the project's own folder has its files there already.
TEST_F(ModuleOpenTest, AModuleInTheProjectFolderCopiesNothing) {
    GetProject().SetPath(folder / "lib/other.orn");
    const ModuleOpening opened = OpenModuleFile(GetProject(), folder / "lib/m1.ornmod");
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(opened.moduleName, "m1");
    EXPECT_THAT(GetProject().FindModule("m1")->headerUserCode, HasSubstr("int fromLib;"));
}

// The project still lists m1 as a module it could not read (its file came back since): a second
// m1 beside that entry would stop every save, so the open is refused until the entry is removed.
TEST_F(ModuleOpenTest, AModuleTheProjectListsAsUnreadIsNotOpenedBesideIt) {
    Project& project = GetProject();
    project.unreadModules.push_back({"m1", "", folder / "p/m1.ornmod", "gone"});
    const ModuleOpening opened = OpenModuleFile(project, folder / "lib/m1.ornmod");
    EXPECT_THAT(opened.error, HasSubstr("whose file could not be read"));
    // The module was not taken: nothing may say it was kept.
    EXPECT_THAT(opened.warnings, ::testing::Each(::testing::Not(HasSubstr("kept"))));
    EXPECT_EQ(opened.moduleName, "");
    EXPECT_EQ(project.FindModule("m1"), nullptr);
    EXPECT_NO_THROW(project.Save(true));
}

}  // namespace
}  // namespace QN::ui
