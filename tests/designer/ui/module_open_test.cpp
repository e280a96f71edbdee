#include "designer/project/orn_project.h"
#include "designer/ui/logic/module_open.h"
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

TEST_F(ModuleOpenTest, TheModuleComesInWithItsFilesOrNotAtAll) {
    enum Setup { Plain, SourceMissing, HeaderAlreadyBeside, ModuleAlreadyHeld, NoModuleFile };
    struct Row {
        const char* what;
        Setup setup;
        std::string error;  // "" when the module comes in
    };
    const Row rows[] = {
        {"files copied beside the project", Plain, ""},
        {"a source that cannot be copied", SourceMissing,
         "Failed to copy: m1.cpp\nFailed to read " + folder / "lib/m1.cpp" +
             ": No such file or directory"},
        {"a header of that name beside the project", HeaderAlreadyBeside,
         "Failed to copy: m1.h\nFailed to write " + folder / "p/m1.h" + ": File exists"},
        {"a module the project holds", ModuleAlreadyHeld, "Failed to open: "},
        {"no module file", NoModuleFile, "Failed to open: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        std::string file = folder / "lib/m1.ornmod";
        if (row.setup == SourceMissing) fs::remove(folder / "lib/m1.cpp");
        if (row.setup == HeaderAlreadyBeside) folder.Write("p/m1.h", "mine");
        if (row.setup == ModuleAlreadyHeld) GetProject().AddModule("m1");
        if (row.setup == NoModuleFile) file = folder / "lib/none.ornmod";
        const std::size_t modules = GetProject().modules.size();

        const ModuleOpening opened = OpenModuleFile(GetProject(), file);

        if (row.error.empty()) {
            EXPECT_EQ(opened.moduleName, "m1");
            EXPECT_EQ(opened.error, "");
            ASSERT_NE(GetProject().FindModule("m1"), nullptr);
            EXPECT_THAT(GetProject().FindModule("m1")->headerUserCode, HasSubstr("int fromLib;"));
            for (const char* name : {"m1.h", "m1.cpp"}) {
                EXPECT_EQ(folder.Read(std::string("p/") + name),
                          folder.Read(std::string("lib/") + name));
                EXPECT_EQ(fs::last_write_time(folder / (std::string("p/") + name)),
                          fs::last_write_time(folder / (std::string("lib/") + name)));
            }
            continue;
        }
        EXPECT_EQ(opened.moduleName, "");
        EXPECT_EQ(opened.error.rfind(row.error, 0), 0u) << opened.error;
        EXPECT_EQ(GetProject().modules.size(), modules);
        // Nothing copied stays behind, and nothing of the user's is replaced.
        EXPECT_FALSE(fs::exists(folder / "p/m1.cpp"));
        if (row.setup == HeaderAlreadyBeside) {
            EXPECT_EQ(folder.Read("p/m1.h"), "mine");
        } else {
            EXPECT_FALSE(fs::exists(folder / "p/m1.h"));
        }
    }
}

// A module file in the project's own folder has its files there already: a copy would fail on
// them.
TEST_F(ModuleOpenTest, AModuleInTheProjectFolderCopiesNothing) {
    GetProject().SetPath(folder / "lib/other.orn");
    const ModuleOpening opened = OpenModuleFile(GetProject(), folder / "lib/m1.ornmod");
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(opened.moduleName, "m1");
    EXPECT_THAT(GetProject().FindModule("m1")->headerUserCode, HasSubstr("int fromLib;"));
}

}  // namespace
}  // namespace QN::ui
