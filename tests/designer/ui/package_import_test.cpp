/*
 * Tests ReplacePackages, which swaps a project's set of imported packages. SetUp saves three
 * package projects to disk through the global project, one of them with a damaged module file. The
 * table test checks each case. An accepted list becomes the whole new set, given once per path,
 * and the package modules follow it. When any package fails, the old set and modules stay and the
 * error names that package. The second test renames a port in a package after it is imported and
 * checks that an instance's port map follows the new name.
 */
#include "designer/project/orn_project.h"
#include "designer/ui/logic/package_import.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace QN::ui {
namespace {

using Designer::GetProject;
using Designer::Project;
namespace fs = std::filesystem;

// Package projects under folder/lib: util (module Clock), other (module Gear) and bad (module
// Timer, whose module file announces more bytes than it holds).
class PackageImportLogicTest : public ::testing::Test {
protected:
    // The global project is reused for each package: reset, pointed at its own folder, given one
    // module, then saved.
    void SetUp() override {
        for (const auto& [name, module] :
             {std::pair{"util", "Clock"}, std::pair{"other", "Gear"}, std::pair{"bad", "Timer"}}) {
            Project& project = GetProject();
            project = Project();
            fs::create_directories(folder / (std::string("lib/") + name));
            project.SetPath(Package(name));
            project.AddModule(module);
            project.Save();
        }
        std::string timer = folder.Read("lib/bad/Timer.ornmod");
        // Four bytes at offset 8 of bad's saved module file are overwritten; the last table row
        // relies on this file failing to import.
        timer.replace(8, 4, "\xF0\xFF\xFF\x7F");
        folder.Write("lib/bad/Timer.ornmod", timer);
        // Each test starts from an empty global project, not from the last package saved.
        GetProject() = Project();
    }
    void TearDown() override { GetProject() = Project(); }

    // For example, "util" gives folder/lib/util/util.orn.
    std::string Package(const std::string& name) const {
        return folder / ("lib/" + name + "/" + name + ".orn");
    }
    std::vector<std::string> Modules() const {
        std::vector<std::string> names;
        for (const auto& m : GetProject().modules) names.push_back(m.name);
        return names;
    }

    QN::testing::TempFolder folder;
};

TEST_F(PackageImportLogicTest, TheNewSetReplacesTheOldOneOrTheOldOneStays) {
    struct Row {
        const char* what;
        std::vector<std::string> before, entries;
        std::vector<std::string> shown, modules;  // afterwards
        std::string failed;                       // the package the box names, if any
    };
    // In the last row "other" is a good package but is still not added: one failing entry leaves
    // the whole earlier set as it was.
    const Row rows[] = {
        {"a first package", {}, {"util"}, {"util"}, {"own", "util::Clock"}, ""},
        {"all removed", {"util"}, {}, {}, {"own"}, ""},
        {"one replaced, a path given twice",
         {"util"},
         {"other", "other"},
         {"other"},
         {"own", "other::Gear"},
         ""},
        {"a damaged package after a good one",
         {"util"},
         {"other", "bad"},
         {"util"},
         {"own", "util::Clock"},
         "bad"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Project& project = GetProject();
        project = Project();
        project.AddModule("own");
        for (const std::string& name : row.before) project.AddPackage(Package(name));
        std::vector<std::string> entries, shown;
        for (const std::string& name : row.entries) entries.push_back(Package(name));
        for (const std::string& name : row.shown) shown.push_back(Package(name));

        const PackageReplacement replaced = ReplacePackages(project, entries);

        EXPECT_EQ(replaced.packages, shown);
        // The project keeps packages as a set, so the path given twice in the third row counts
        // once here.
        EXPECT_EQ(project.packages, std::set<std::string>(shown.begin(), shown.end()));
        EXPECT_EQ(Modules(), row.modules);
        if (row.failed.empty()) {
            EXPECT_EQ(replaced.error, "");
        } else {
            // An rfind from position 0 that returns 0 means the error starts with this text.
            EXPECT_EQ(
                replaced.error.rfind("Cannot import the package " + Package(row.failed) + ":\n", 0),
                0u)
                << replaced.error;
            // A failed import reports only its error, with no warnings alongside.
            EXPECT_TRUE(replaced.warnings.empty());
        }
    }
}

// A package's module read anew with a port renamed: the own module's instance of it keeps its
// connection under the new name, as after the same rename of an own module.
TEST_F(PackageImportLogicTest, InstancesFollowAPackageModuleReadAnew) {
    fs::create_directories(folder / "lib/ticker");
    GetProject() = Project();
    GetProject().SetPath(Package("ticker"));
    GetProject().AddModule("Clock").AddOutPort(Designer::OutPort("tick", "int", {160, 32}));
    GetProject().Save();
    Project& project = GetProject();
    project = Project();
    project.AddModule("own");
    project.AddPackage(Package("ticker"));
    project.FindModule("own")->AddInstance(
        Designer::Instance("ticker::Clock", "clock", "", {128, 128}));
    project.FindModule("own")->AddWire(
        Designer::IPolyline{Designer::IPoint(256, 160), Designer::IPoint(352, 160)});
    // A lambda that reads again each time, because ReplacePackages may rebuild the module and its
    // instances.
    const auto pins = [] { return GetProject().FindModule("own")->instances[0].portMap; };
    ASSERT_EQ(pins(), (std::map<std::string, std::string>{{"tick", "w1"}}));

    // The package's project changes the port's name meanwhile.
    const Project kept = std::move(GetProject());
    GetProject() = Project();
    GetProject().Open(Package("ticker"));
    GetProject().FindModule("Clock")->RenamePort("tick", "pulse");
    GetProject().Save();
    GetProject() = kept;
    const PackageReplacement replaced = ReplacePackages(GetProject(), {Package("ticker")});
    EXPECT_EQ(replaced.error, "");
    // The connection stays on the same wire w1, now under the renamed port.
    EXPECT_EQ(pins(), (std::map<std::string, std::string>{{"pulse", "w1"}}));
}

}  // namespace
}  // namespace QN::ui
