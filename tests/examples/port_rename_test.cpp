// The example renamed as a user renames it: each of Counter's ports in turn through the property
// page's Name row, saved, built with our msbuild and TestDemo run. The model must stay the one
// drawn: TestDemo's log is the unrenamed run's, byte for byte, but for the names.

#include "examples/demo_model.h"

#include "designer/build/build_runs.h"
#include "designer/model/orn_designer_common.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/logic/property_edit_validate.h"
#include "util/registry.h"
#include "util/strings.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using namespace QN::Designer;
using QN::testing::ReadFileBytes;
using QN::util::ChildRun;

namespace {

class ExampleRenamed : public testing::Test {
protected:
    QN::testing::ScopedEnvironment environment_;
    QN::testing::TempFolder temp_;

    void SetUp() override {
        fs::create_directories(fs::path(temp_.Path()) / "settings");
        environment_.Set("ORN_SETTINGS_DIR", temp_.Path() + "/settings");
        ASSERT_TRUE(SeedBuildSettings(ORN_MSBUILD_FOLDER, ORN_SDK_DIR, true).empty());
        const std::string tag = CompilerTagOf(CompilerKind::VisualCpp2010);
        ASSERT_TRUE(QN::util::WriteRegistryValue(GetSettingsKey() + "ORN_lib",
                                                 std::string(ORN_SDK_DIR) + "\\" + tag, true));
    }

    // A fresh copy of the example, opened.
    Project& Open(const std::string& name) {
        const fs::path folder = fs::path(temp_.Path()) / name;
        fs::copy(ORN_EXAMPLE_SOURCE, folder, fs::copy_options::recursive);
        Project& project = GetProject();
        project = Project();
        EXPECT_TRUE(project.Open((folder / "demo.orn").string()).empty());
        return project;
    }

    // The property page's Name row of a port of Counter, as the window applies it: one edit of
    // the project's modules.
    static void RenamePort(Project& project, std::size_t index, const std::string& from,
                           const std::string& to) {
        const QN::ui::TreeSelection node{true, from, index, std::string("Counter")};
        const QN::ui::ValidatedEdit edit{"Port Properties", "Name", to, node, false};
        const QN::Editor::ModulesChangeScope change("Edit Name",
                                                    QN::ui::EditReach(edit.title, node));
        QN::ui::ValidateProperty(project, edit, [](const std::string&) { return true; });
    }

    // Saves, builds the Debug Dll target and runs TestDemo; its log.
    static std::string SaveBuildAndRun(Project& project) {
        const CompilerKind kind = CompilerKind::VisualCpp2010;
        project.Save();
        project.WriteDllMacro();
        EXPECT_FALSE(project.WriteIdeFiles(kind).empty());
        for (const auto& arguments :
             BuildArgumentLines(project, kind, {BuildTarget::DebugDll}, true)) {
            const ChildRun build = RunMsbuild(project, arguments);
            EXPECT_EQ(build.exitCode, 0) << build.output;
            if (build.exitCode != 0) return "";
        }
        ChildRun run;
        {
            QN::testing::ScopedEnvironment preload;
            QN::testing::PreloadSanitizers(preload);
            // A time-out only a hang reaches, however busy the machine.
            run = RunTestProgram(project, QN::Examples::kDemoTestModule, CompilerTagOf(kind),
                                 BuildTarget::DebugDll, std::chrono::seconds(600));
        }
        EXPECT_FALSE(run.timedOut) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadFileBytes(project.directory + "TestDemo.log");
    }
};

TEST_F(ExampleRenamed, EachOfCountersPortsRenamedRunsTheSameModel) {
    const std::string unrenamed = SaveBuildAndRun(Open("unrenamed"));
    ASSERT_FALSE(unrenamed.empty());

    struct Rename {
        std::size_t index;  // in the tree's Ports folder
        std::string from;
        std::string to;
    };
    for (const Rename& rename : {Rename{0, "tick", "tin"}, Rename{1, "count", "total"}}) {
        SCOPED_TRACE(rename.from);
        Project& project = Open(rename.from);
        RenamePort(project, rename.index, rename.from, rename.to);
        ASSERT_NE(project.FindModule("Counter")->FindPort(rename.to), nullptr);
        project.Save();
        // The instance's connection keeps both nets.
        EXPECT_NE(
            ReadFileBytes(project.directory + "TestDemo.h").find("counter ( ticks, counts );"),
            std::string::npos);
        std::string expected = unrenamed;
        QN::util::ReplaceAll(expected, rename.from, rename.to, true);
        EXPECT_EQ(SaveBuildAndRun(project), expected);
    }
}

}  // namespace
