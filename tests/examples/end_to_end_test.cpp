// The road of the designer's Build and Run Tests commands, on the example project: open it, save
// it (generating headers and sources), write the dllmacro and IDE files for Visual C++ 2010 and
// 2005, build with our msbuild and the build command's command lines, run the test program with
// the run-time path and a time-out, and check what the model wrote to its log and trace files.

#include "examples/demo_model.h"
#include "examples/road.h"

#include "designer/build/build_runs.h"
#include "designer/model/orn_designer_common.h"
#include "util/registry.h"
#include "util/trace_reader.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using QN::testing::ReadFileBytes;
using namespace QN::Examples;
using namespace QN::Designer;
using QN::util::ChildRun;

namespace {

bool HasValue(const QN::util::TraceSamples& samples, double value) {
    return std::any_of(samples.begin(), samples.end(),
                       [value](const auto& s) { return s.second == value; });
}

class EndToEnd : public testing::Test {
protected:
    QN::testing::ScopedEnvironment environment_;
    fs::path root_;

    void SetUp() override {
        root_ = fs::path(ORN_TEST_BINARY_DIR) / "end_to_end";
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        environment_.Set("ORN_SETTINGS_DIR", (root_ / "settings").string());
        fs::copy(ORN_EXAMPLE_SOURCE, root_ / "demo", fs::copy_options::recursive);
        ASSERT_TRUE(SeedBuildSettings(ORN_MSBUILD_FOLDER, ORN_SDK_DIR, true).empty());
    }

    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }
};

}  // namespace

TEST_F(EndToEnd, BuildsAndRunsTheExampleForVisualCpp2010And2005) {
    auto& project = QN::Designer::GetProject();
    EXPECT_TRUE(project.Open((root_ / "demo" / "demo.orn").string()).empty());
    ASSERT_NE(project.FindModule(kDemoTestModule), nullptr);
    const fs::path folder = root_ / "demo";

    for (const CompilerKind kind : {CompilerKind::VisualCpp2010, CompilerKind::VisualCpp2005}) {
        const std::string tag = CompilerTagOf(kind);
        SCOPED_TRACE(tag);
        EXPECT_TRUE(QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "ORN_lib",
                                                 std::string(ORN_SDK_DIR) + "\\" + tag, true));
        fs::remove(folder / "TestDemo.log");
        fs::remove(folder / "TestDemo.trc");

        project.Save();
        project.WriteDllMacro();
        ASSERT_FALSE(project.WriteIdeFiles(kind).empty());
        for (const auto& arguments :
             BuildArgumentLines(project, kind, {BuildTarget::DebugDll}, true)) {
            const ChildRun build = RunMsbuild(project, arguments);
            ASSERT_EQ(build.exitCode, 0) << build.output;
            EXPECT_NE(build.output.find("Build succeeded."), std::string::npos) << build.output;
        }
        ASSERT_TRUE(fs::exists(folder / tag / "DebugDll" / "demo.dll"));

        ChildRun run;
        {
            QN::testing::ScopedEnvironment preload;
            QN::testing::PreloadSanitizers(preload);
            // A time-out only a hang reaches, however busy the machine.
            run = RunTestProgram(project, kDemoTestModule, tag, BuildTarget::DebugDll,
                                 std::chrono::seconds(600));
        }
        ASSERT_FALSE(run.timedOut) << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;

        // The log handler wrote the counts net at each change; the fiber drove ticks 1, 2, ...
        // and the library's handler doubled them onto counts.
        const std::string log = ReadFileBytes(folder / "TestDemo.log");
        EXPECT_NE(log.find("TestDemo.counts=2"), std::string::npos) << log;
        const auto traces = QN::util::ReadTraceFile((folder / "TestDemo.trc").string());
        for (const char* name : {"TestDemo.ticks", "TestDemo.counts", "TestDemo.phase"}) {
            ASSERT_TRUE(traces.count(name)) << name;
            EXPECT_FALSE(traces.at(name).empty()) << name;
        }
        EXPECT_TRUE(HasValue(traces.at("TestDemo.ticks"), 1));
        EXPECT_TRUE(HasValue(traces.at("TestDemo.counts"), 2));
        EXPECT_TRUE(HasValue(traces.at("TestDemo.counts"), 4));
    }
}
