#include "designer/build/build_runs.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace QN::Designer;
using QN::util::ChildRun;

namespace {

// A project in a temporary folder whose test module T has a "program" (a shell script) where the
// build would put it.
class TestProgramRun : public ::testing::Test {
protected:
    QN::testing::TempFolder folder_;
    Project project_;

    void SetUp() override {
        project_.name = "demo";
        project_.directory = folder_.Path() + "/";
        project_.AddModule("T").test = true;
    }

    void Program(BuildTarget target, const std::string& script) {
        const std::string path = TestProgramPath(project_, "T", "VC10", target);
        EXPECT_EQ(path, folder_ / "VC10/" + ConfigurationFolder(target) + "/T.exe");
        folder_.Write("VC10/" + std::string(ConfigurationFolder(target)) + "/T.exe", "#!/bin/sh\n" + script);
        chmod(path.c_str(), 0755);
    }
};

}  // namespace

TEST_F(TestProgramRun, RunsInTheProjectFolderWithTheLibraryFoldersFirst) {
    Program(BuildTarget::DebugDll, "pwd; echo \"$LD_LIBRARY_PATH\"\n");
    const ChildRun run = RunTestProgram(project_, "T", "VC10", BuildTarget::DebugDll, std::chrono::seconds(30));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string ownFolder = folder_.Path() + "/VC10/DebugDll";
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), folder_.Path());
    EXPECT_EQ(run.output.find(ownFolder, run.output.find('\n')), run.output.find('\n') + 1) << run.output;
}

TEST_F(TestProgramRun, EndingLinesTellFinishedTimedOutOrNotStarted) {
    Program(BuildTarget::Debug, "exit 2\n");
    Program(BuildTarget::Release, "sleep 60\n");
    const std::string finished = TestProgramName("T", BuildTarget::Debug);
    EXPECT_EQ(finished, "Debug\\T.exe");
    EXPECT_EQ(TestRunEnding(finished, "p",
                            RunTestProgram(project_, "T", "VC10", BuildTarget::Debug, std::chrono::seconds(30))),
              std::vector<std::string>{"Debug\\T.exe : \tFINISHED"});
    EXPECT_EQ(TestRunEnding("Release\\T.exe", "p",
                            RunTestProgram(project_, "T", "VC10", BuildTarget::Release, std::chrono::milliseconds(300))),
              (std::vector<std::string>{"Release\\T.exe : \t*** TIMEOUT ***", "Terminating process..."}));
    const std::string missing = TestProgramPath(project_, "T", "VC10", BuildTarget::ReleaseDll);
    EXPECT_EQ(TestRunEnding("ReleaseDll\\T.exe", missing,
                            RunTestProgram(project_, "T", "VC10", BuildTarget::ReleaseDll, std::chrono::seconds(30))),
              std::vector<std::string>{"*** Process " + missing + " failed to start ***"});
}
