// The build and test-run flows with our real msbuild on a tiny project in a temporary folder: the
// exact lines of a successful build, a failing build, a missing msbuild and a cancelled build; a
// test that finishes, one that crashes, one that hangs past its time-out (its grandchild killed
// with it) and one cancelled while it runs.

#include "designer/build/build_commands.h"
#include "designer/build/build_runs.h"
#include "designer/ui/logic/build_run.h"
#include "designer/ui/logic/test_run.h"

#include "designer/model/orn_designer_common.h"
#include "designer/project/orn_project.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "util/registry.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace QN::ui;
using QN::Designer::BuildTarget;
namespace fs = std::filesystem;

namespace {

const std::string kDashes(82, '-');

// Runs at start-up of the test program, before the model: each test module's own behaviour.
const char* const kCrash = "\n#include <cstdlib>\nstatic const int crashNow = (std::abort(), 0);";
const char* const kHang =
    "\n#include <unistd.h>\n#include <fstream>\n"
    "static const int hangNow = [] {\n"
    "\tconst pid_t child = fork();\n"
    "\tif (child == 0) { execlp(\"sleep\", \"sleep\", \"60\", (char*)nullptr); _exit(1); }\n"
    "\tstd::ofstream(\"grandchild.pid\") << child;\n"
    "\tfor (;;) pause();\n"
    "\treturn 0;\n"
    "}();";

bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

class BuildFlow : public testing::Test {
protected:
    QN::testing::ScopedEnvironment environment_;
    QN::testing::TempFolder root_;
    QN::Designer::Project& project_ = QN::Designer::GetProject();
    OutputLineList out_;

    void SetUp() override {
        fs::create_directories(root_ / "settings");
        environment_.Set("ORN_SETTINGS_DIR", root_ / "settings");
        for (const char* version : {"2.0", "3.5", "4.0"})
            QN::util::WriteRegistryValue(
                std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                    version + "\\MSBuildToolsPath",
                ORN_MSBUILD_FOLDER, true);
        const std::string key = QN::Designer::GetSettingsKey();
        QN::util::WriteRegistryValue(key + "ORN_include", ORN_SDK_DIR, true);
        QN::util::WriteRegistryValue(key + "ORN_lib", std::string(ORN_SDK_DIR) + "\\VC8", true);
        project_ = QN::Designer::Project();
        fs::create_directories(root_ / "tiny");
        project_.SetPath(root_ / "tiny/tiny.orn");
        project_.AddModule("Lib");
    }

    // A test module whose fiber lets simulated time run to the generated run's end.
    void AddTest(const std::string& name, const std::string& sourceUserCode) {
        auto& module = project_.AddModule(name);
        module.test = true;
        module.AddFunction(
            QN::Designer::Function("Drive", {64, 64}, QN::Designer::FunctionType::Fiber));
        module.headerUserCode =
            "\nprivate:\n\tvoid Drive()\n\t{\n\t\tORN::Wait(ORN::Tick * 1);\n\t}";
        module.sourceUserCode = sourceUserCode;
    }

    void WriteProject() {
        project_.Save();
        project_.WriteDllMacro();
        ASSERT_FALSE(project_.WriteIdeFiles(QN::Designer::CompilerKind::VisualCpp2005).empty());
    }

    void Build(const std::function<bool()>& cancelled) {
        for (const auto& arguments :
             QN::Designer::BuildArgumentLines(project_, QN::Designer::CompilerKind::VisualCpp2005,
                                              {BuildTarget::DebugDll}, true))
            RunBuildCommand(project_, QN::Designer::CompilerKind::VisualCpp2005, arguments,
                            cancelled, out_);
    }

    TestRunSetting RunSetting(std::function<bool()> cancelled = {}) {
        TestRunSetting setting;
        setting.tag = "VC8";
        setting.cancelled = std::move(cancelled);
        setting.enableRunButton = [this](bool on) { runButton_.push_back(on); };
        return setting;
    }

    // The lines of one run, from its empty line on.
    std::vector<std::string> Run(const TestRunSetting& setting, const std::string& module,
                                 int timeout) {
        out_.lines.clear();
        RunTestExecutable(project_, setting, BuildTarget::DebugDll, module, timeout, out_);
        return out_.lines;
    }

    // Set after the builds, which must not get the sanitizers' libraries.
    void PreloadSanitizers() { QN::testing::PreloadSanitizers(environment_); }

    std::vector<bool> runButton_;
};

// "Run time: <seconds> sec" within the range given.
void ExpectRunTime(const std::string& line, double low, double high) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex("Run time: ([0-9.]+) sec"))) << line;
    const double seconds = std::stod(match[1]);
    EXPECT_GE(seconds, low) << line;
    EXPECT_LE(seconds, high) << line;
}

}  // namespace

TEST_F(BuildFlow, BuildsThenRunsTestsThatFinishCrashTimeOutOrAreCancelled) {
    AddTest("TestOk", "");
    AddTest("TestCrash", kCrash);
    AddTest("TestHang", kHang);
    WriteProject();

    // Cancelled while the first command line runs: msbuild's group is ended, the later lines
    // only say so.
    const auto start = std::chrono::steady_clock::now();
    Build([start] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
    });
    ASSERT_GE(out_.lines.size(), 4u);
    EXPECT_EQ(out_.lines[0], kDashes);
    EXPECT_EQ(
        out_.lines[1],
        "msbuild \"tiny.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll");
    EXPECT_EQ(out_.lines[2], "");
    ASSERT_GE(out_.lines.size(), 10u);
    const std::vector<std::string> tail(out_.lines.end() - 10, out_.lines.end());
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{
            "*** Cancelled by user ***", kDashes,
            "msbuild \"TestOk.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
            "*** Cancelled by user ***", kDashes,
            "msbuild \"TestCrash.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild "
            "/p:Configuration=DebugDll",
            "*** Cancelled by user ***", kDashes,
            "msbuild \"TestHang.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild "
            "/p:Configuration=DebugDll",
            "*** Cancelled by user ***"}))
        << testing::PrintToString(out_.lines);

    // The whole build: every command line framed, msbuild's own report, no failure line.
    out_.lines.clear();
    Build({});
    std::vector<std::string> commands;
    for (std::size_t i = 0; i < out_.lines.size(); ++i) {
        if (out_.lines[i] != kDashes) continue;
        ASSERT_LT(i + 2, out_.lines.size());
        commands.push_back(out_.lines[i + 1]);
        EXPECT_EQ(out_.lines[i + 2], "");
    }
    EXPECT_EQ(
        commands,
        (std::vector<std::string>{
            "msbuild \"tiny.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
            "msbuild \"TestOk.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
            "msbuild \"TestCrash.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild "
            "/p:Configuration=DebugDll",
            "msbuild \"TestHang.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild "
            "/p:Configuration=DebugDll"}));
    for (const auto& line : out_.lines)
        EXPECT_EQ(line.rfind("***", 0), std::string::npos)
            << line << testing::PrintToString(out_.lines);
    EXPECT_EQ(AvailableTestTargets(project_, "VC8"), std::set<BuildTarget>{BuildTarget::DebugDll});
    PreloadSanitizers();

    // A test that finishes within the first 500 ms: no "Running:" line.
    auto lines = Run(RunSetting(), "TestOk", 10);
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Starting process: DebugDll\\TestOk.exe");
    ExpectRunTime(lines[2], 0, 5);
    EXPECT_EQ(lines[3], "DebugDll\\TestOk.exe : \tFINISHED");
    EXPECT_EQ(runButton_, (std::vector<bool>{false, true}));

    // A crash keeps the FINISHED line and says how it ended.
    lines = Run(RunSetting(), "TestCrash", 10);
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[3], "DebugDll\\TestCrash.exe : \tFINISHED");
    EXPECT_EQ(lines[4], "*** Killed by signal " + std::to_string(SIGABRT) + " ***");

    // A hang past the time-out of 1 s: ended with its grandchild, not before the time-out (how
    // long after it depends on the machine's load, so only a hang is refused).
    lines = Run(RunSetting(), "TestHang", 1);
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    ExpectRunTime(lines[2], 1.0, 20);
    EXPECT_EQ(lines[3], "DebugDll\\TestHang.exe : \t*** TIMEOUT ***");
    EXPECT_EQ(lines[4], "Terminating process...");
    pid_t grandchild = 0;
    std::ifstream(root_ / "tiny/grandchild.pid") >> grandchild;
    ASSERT_GT(grandchild, 0);
    for (int i = 0; i < 300 && Running(grandchild); ++i) usleep(10000);
    EXPECT_FALSE(Running(grandchild));

    // Cancel during a run ends it; the runs after it only say so.
    const auto cancelAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    const auto setting =
        RunSetting([cancelAt] { return std::chrono::steady_clock::now() > cancelAt; });
    lines = Run(setting, "TestHang", 30);
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    ExpectRunTime(lines[2], 1.0, 20);
    EXPECT_EQ(lines[3], "*** Cancelled by user ***");
    EXPECT_EQ(lines[4], "Terminating process...");
    EXPECT_EQ(Run(setting, "TestOk", 30), (std::vector<std::string>{"*** Cancelled by user ***"}));

    // A program deleted after the dialog was shown.
    fs::remove(root_ / "tiny/VC8/DebugDll/TestOk.exe");
    runButton_.clear();
    EXPECT_EQ(Run(RunSetting(), "TestOk", 10),
              (std::vector<std::string>{"*** File DebugDll\\TestOk.exe NOT FOUND ***"}));
    EXPECT_EQ(runButton_, (std::vector<bool>{false, true}));
}

TEST_F(BuildFlow, ShowsRunningProgressAndTheOutputAsItComes) {
    AddTest("TestTalk",
            "\n#include <cstdio>\n#include <unistd.h>\n"
            "static const int talkNow = [] {\n"
            "\tstd::printf(\"first\\n\"); std::fflush(stdout);\n"
            "\tusleep(1300000);\n"
            "\tstd::printf(\"second\\n\"); std::fflush(stdout);\n"
            "\t_exit(3);\n"
            "\treturn 0;\n"
            "}();");
    WriteProject();
    Build({});
    PreloadSanitizers();
    auto setting = RunSetting();
    setting.showProcess = true;
    // The progress line is rewritten in place while the output lines go in above it.
    struct Recorder : OutputLineList {
        std::vector<std::string> progress;
        void ReplaceLastLine(const std::string& line) override {
            if (line.rfind("Running: ", 0) == 0) progress.push_back(line);
            OutputLineList::ReplaceLastLine(line);
        }
    } out;
    RunTestExecutable(project_, setting, BuildTarget::DebugDll, "TestTalk", 10, out);
    ASSERT_EQ(out.lines.size(), 7u) << testing::PrintToString(out.lines);
    EXPECT_EQ(out.lines[2], "first");
    EXPECT_EQ(out.lines[3], "second");
    ExpectRunTime(out.lines[4], 1.2, 8);
    EXPECT_EQ(out.lines[5], "DebugDll\\TestTalk.exe : \tFINISHED");
    EXPECT_EQ(out.lines[6], "*** Exit code 3 ***");
    ASSERT_GE(out.progress.size(), 2u);
    EXPECT_TRUE(std::regex_match(out.progress[0], std::regex("Running: 0\\.[5-9][0-9]* sec")))
        << out.progress[0];
}

TEST_F(BuildFlow, FailingBuildAndMissingMsbuildSaySo) {
    project_.modules.front().headerUserCode = "\nthis is not C++;";
    WriteProject();
    Build({});
    ASSERT_GE(out_.lines.size(), 4u);
    EXPECT_EQ(
        out_.lines[1],
        "msbuild \"tiny.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll");
    EXPECT_EQ(out_.lines.back(), "*** Exit code 1 ***") << testing::PrintToString(out_.lines);

    // The lines name the setting and the page that sets it, whether the setting names a folder
    // without msbuild or is not set at all (and no msbuild or kernel came with this test
    // program); a missing kernel is said before msbuild runs.
    const std::string remedy =
        "; choose its folder in the row \"MSBuild Path\" of the Designer Properties page ***";
    const std::string noKernel =
        "*** Warning: the setting \"ORN_include\" is not set and no kernel came with the designer, "
        "so orn.h cannot be found; choose the kernel's folder in the row \"ORN_include\" of the "
        "Designer Properties page ***";
    const struct {
        std::string msbuild;
        std::string include;
        std::vector<std::string> lines;
    } rows[] = {
        {root_ / "no-tools",
         ORN_SDK_DIR,
         {"*** Cannot run msbuild: it is neither in \"" + root_ / "no-tools" +
          "\" (the setting \"MSBuild Path\") nor on PATH" + remedy}},
        {"",
         "",
         {noKernel,
          "*** Cannot run msbuild: the setting \"MSBuild Path\" is not set, no msbuild "
          "came with the designer, and none is on PATH" +
              remedy}},
    };
    environment_.Set("PATH", root_ / "empty");
    for (const auto& row : rows) {
        out_.lines.clear();
        QN::util::WriteRegistryValue(QN::Designer::MSBuildPathKey("2.0"), row.msbuild, true);
        QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "ORN_include", row.include,
                                     true);
        RunBuildCommand(
            project_, QN::Designer::CompilerKind::VisualCpp2005,
            QN::Designer::MsbuildArguments("tiny", QN::Designer::CompilerKind::VisualCpp2005,
                                           BuildTarget::DebugDll, false),
            {}, out_);
        std::vector<std::string> expected{
            kDashes,
            "msbuild \"tiny.vcproj\" /p:Platform=Win32 /v:m /t:Build /p:Configuration=DebugDll",
            ""};
        expected.insert(expected.end(), row.lines.begin(), row.lines.end());
        EXPECT_EQ(out_.lines, expected) << row.msbuild;
    }
}
