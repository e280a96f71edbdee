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
#include "support/process_state.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "util/registry.h"
#include "util/trace_reader.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
// The grandchild sleeps a minute and the fraction the test names (ORN_HANG_MARK), so the test
// finds it among the machine's processes even if the hang was ended before it wrote its id.
const char* const kHang =
    "\n#include <unistd.h>\n#include <cstdlib>\n#include <fstream>\n"
    "static const int hangNow = [] {\n"
    "\tconst char* mark = std::getenv(\"ORN_HANG_MARK\");\n"
    "\tconst pid_t child = fork();\n"
    "\tif (child == 0) {\n"
    "\t\texeclp(\"sleep\", \"sleep\", \"60\", mark ? mark : \"0\", (char*)nullptr);\n"
    "\t\t_exit(1);\n"
    "\t}\n"
    "\tstd::ofstream(\"grandchild.pid\") << child;\n"
    "\tfor (;;) pause();\n"
    "\treturn 0;\n"
    "}();";

// A model that traces one sample a tick, a millisecond apart, for far longer than any time-out:
// it says "ready" at its 100th sample and, with stuck set, stays inside its fiber from the 200th
// on, never giving the step back.
std::string TracingForEver(const std::string& module, bool stuck) {
    return "\n#include <cstdio>\n#include <unistd.h>\n"
           "void " +
           module +
           "::Drive()\n{\n"
           "\tfor (unsigned n = 1;; ++n) {\n"
           "\t\tORN::GetTraceFile().Add(\"long.n\", ORN::GetSimulator().CurrentSimTime(), n);\n"
           "\t\tif (n == 100) { std::printf(\"ready\\n\"); std::fflush(stdout); }\n" +
           (stuck ? "\t\tif (n == 200) for (;;) usleep(1000);\n" : "") +
           "\t\tORN::Wait(ORN::Tick * 1);\n"
           "\t\tusleep(1000);\n"
           "\t}\n}";
}

// This test's mark for the hang's grandchild: a fraction of a second unique to this process.
std::string HangMark() { return "0." + std::to_string(getpid()); }

// Whether a grandchild of the hang with this test's mark still runs.
bool HangGrandchildRunning() {
    const std::string command = std::string("sleep") + '\0' + "60" + '\0' + HangMark() + '\0';
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = QN::testing::ReadProcFile(entry.path() / "cmdline");
        if (text == command && QN::testing::ProcessRunning(std::stoi(name))) return true;
    }
    return false;
}

// Waits until the hang's grandchild has gone.
bool HangGrandchildGone() {
    return QN::testing::PollUntil([] { return !HangGrandchildRunning(); });
}

// A time-out so long that only a hang reaches it: the runs that must end by themselves end
// however busy the machine is.
constexpr int kNoTimeOut = 600;

class BuildFlow : public testing::Test {
protected:
    QN::testing::ScopedEnvironment environment_;
    QN::testing::TempFolder root_;
    QN::Designer::Project& project_ = QN::Designer::GetProject();
    OutputLineList out_;

    void SetUp() override {
        fs::create_directories(root_ / "settings");
        environment_.Set("ORN_SETTINGS_DIR", root_ / "settings");
        environment_.Set("ORN_HANG_MARK", HangMark());
        for (const char* version : {"2.0", "3.5", "4.0"})
            EXPECT_TRUE(QN::util::WriteRegistryValue(
                std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                    version + "\\MSBuildToolsPath",
                ORN_MSBUILD_FOLDER, true));
        const std::string key = QN::Designer::GetSettingsKey();
        EXPECT_TRUE(QN::util::WriteRegistryValue(key + "ORN_include", ORN_SDK_DIR, true));
        EXPECT_TRUE(QN::util::WriteRegistryValue(key + "ORN_lib",
                                                 std::string(ORN_SDK_DIR) + "\\VC8", true));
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

// The seconds of a "<what>: <seconds> sec" line, or -1 when the line is not one.
double SecondsOf(const std::string& line, const std::string& what) {
    std::smatch match;
    if (!std::regex_match(line, match, std::regex(what + ": ([0-9]+(\\.[0-9]+)?) sec"))) return -1;
    return std::stod(match[1]);
}

// "Run time: <seconds> sec", at least the seconds given (how much longer depends on the machine).
void ExpectRunTime(const std::string& line, double low) {
    const double seconds = SecondsOf(line, "Run time");
    ASSERT_GE(seconds, 0) << line;
    EXPECT_GE(seconds, low) << line;
}

}  // namespace

TEST_F(BuildFlow, BuildsThenRunsTestsThatFinishCrashTimeOutOrAreCancelled) {
    AddTest("TestOk", "");
    AddTest("TestCrash", kCrash);
    AddTest("TestHang", kHang);
    WriteProject();

    // Cancelled while the first command line runs: msbuild's group is ended, the later lines
    // only say so. The first ask comes before msbuild starts, the next while it runs.
    int asked = 0;
    Build([&asked] { return ++asked > 1; });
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

    // A test that finishes: no "Running:" line is left, the run time stands in its place.
    auto lines = Run(RunSetting(), "TestOk", kNoTimeOut);
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Starting process: DebugDll\\TestOk.exe");
    ExpectRunTime(lines[2], 0);
    EXPECT_EQ(lines[3], "DebugDll\\TestOk.exe : \tFINISHED");
    EXPECT_EQ(runButton_, (std::vector<bool>{false, true}));

    // A crash keeps the FINISHED line and says how it ended.
    lines = Run(RunSetting(), "TestCrash", kNoTimeOut);
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[3], "DebugDll\\TestCrash.exe : \tFINISHED");
    EXPECT_EQ(lines[4], "*** Killed by signal " + std::to_string(SIGABRT) + " ***");

    // A hang past the time-out of 1 s: ended with its grandchild, not before the time-out. Stuck
    // before its model runs, it ends on SIGTERM, or is killed when it does not.
    const std::vector<std::string> ended{
        "Process ended by SIGTERM",
        "*** Process killed by SIGKILL: still running 5 s after SIGTERM ***"};
    lines = Run(RunSetting(), "TestHang", 1);
    ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
    ExpectRunTime(lines[2], 1.0);
    EXPECT_EQ(lines[3], "DebugDll\\TestHang.exe : \t*** TIMEOUT ***");
    EXPECT_EQ(lines[4], "Terminating process...");
    EXPECT_NE(std::find(ended.begin(), ended.end(), lines[5]), ended.end()) << lines[5];
    EXPECT_TRUE(HangGrandchildGone());

    // Cancel during a run ends it with its grandchild; the runs after it only say so. The cancel
    // comes once the hang has started its grandchild.
    const fs::path grandchildFile = root_ / "tiny/grandchild.pid";
    fs::remove(grandchildFile);
    bool grandchildSeen = false;
    const auto setting = RunSetting([grandchildFile, &grandchildSeen] {
        if (!fs::exists(grandchildFile)) return false;
        // The mark finds the grandchild while it runs, so its absence afterwards means something.
        grandchildSeen = grandchildSeen || HangGrandchildRunning();
        return true;
    });
    lines = Run(setting, "TestHang", kNoTimeOut);
    EXPECT_TRUE(grandchildSeen);
    ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
    ExpectRunTime(lines[2], 0);
    EXPECT_EQ(lines[3], "*** Cancelled by user ***");
    EXPECT_EQ(lines[4], "Terminating process...");
    EXPECT_NE(std::find(ended.begin(), ended.end(), lines[5]), ended.end()) << lines[5];
    EXPECT_TRUE(HangGrandchildGone());
    EXPECT_EQ(Run(setting, "TestOk", kNoTimeOut),
              (std::vector<std::string>{"*** Cancelled by user ***"}));

    // A program deleted after the dialog was shown.
    fs::remove(root_ / "tiny/VC8/DebugDll/TestOk.exe");
    runButton_.clear();
    EXPECT_EQ(Run(RunSetting(), "TestOk", kNoTimeOut),
              (std::vector<std::string>{"*** File DebugDll\\TestOk.exe NOT FOUND ***"}));
    EXPECT_EQ(runButton_, (std::vector<bool>{false, true}));
}

// A model still running at its time-out is asked to end with SIGTERM: the kernel finishes the
// step and writes the trace up to then, also when the model is stuck inside its fiber, so the
// tracer shows this run, never an earlier run's file. The time-out grows only when a busy
// machine had not let the model start before it.
TEST_F(BuildFlow, AModelEndedByItsTimeOutKeepsItsTrace) {
    for (const auto& [name, stuck] : {std::pair{"TestLong", false}, std::pair{"TestStuck", true}}) {
        auto& module = project_.AddModule(name);
        module.test = true;
        module.traceFile = std::string(name) + ".trc";
        module.AddFunction(
            QN::Designer::Function("Drive", {64, 64}, QN::Designer::FunctionType::Fiber));
        module.headerUserCode =
            "\npublic:\n\tvoid Run()\n\t{\n\t\tORN::Run(ORN::GigaTick * 4, ORN::Sec * 3600);\n\t}"
            "\nprivate:\n\tvoid Drive();";
        module.sourceUserCode = TracingForEver(name, stuck);
    }
    WriteProject();
    Build({});
    for (const auto& line : out_.lines)
        ASSERT_EQ(line.rfind("***", 0), std::string::npos) << testing::PrintToString(out_.lines);
    PreloadSanitizers();

    for (const auto& [name, samples] :
         {std::pair{"TestLong", 100u}, std::pair{"TestStuck", 200u}}) {
        const std::string trace = root_ / ("tiny/" + std::string(name) + ".trc");
        std::vector<std::string> lines;
        for (const int timeout : {1, 10, 60}) {
            {
                std::ofstream stale(trace, std::ios::binary);
                stale << "an earlier run's trace";
            }
            auto setting = RunSetting();
            setting.showProcess = true;
            lines = Run(setting, name, timeout);
            if (std::find(lines.begin(), lines.end(), "ready") != lines.end()) break;
        }
        ASSERT_GE(lines.size(), 3u) << testing::PrintToString(lines);
        const std::vector<std::string> ending(lines.end() - 3, lines.end());
        EXPECT_EQ(ending, (std::vector<std::string>{
                              "DebugDll\\" + std::string(name) + ".exe : \t*** TIMEOUT ***",
                              "Terminating process...", "Process ended by SIGTERM"}))
            << testing::PrintToString(lines);
        const auto traces = QN::util::ReadTraceFile(trace);
        ASSERT_EQ(traces.count("long.n"), 1u) << name;
        EXPECT_GE(traces.at("long.n").size(), samples) << name;
    }
}

TEST_F(BuildFlow, ShowsRunningProgressAndTheOutputAsItComes) {
    AddTest("TestTalk",
            "\n#include <cstdio>\n#include <unistd.h>\n"
            "static const int talkNow = [] {\n"
            "\tstd::printf(\"first\\n\"); std::fflush(stdout);\n"
            "\twhile (access(\"go\", F_OK) != 0) usleep(10000);\n"
            "\tstd::printf(\"second\\n\"); std::fflush(stdout);\n"
            "\t_exit(3);\n"
            "\treturn 0;\n"
            "}();");
    WriteProject();
    Build({});
    PreloadSanitizers();
    auto setting = RunSetting();
    setting.showProcess = true;
    // The progress line is rewritten in place while the output lines go in above it. The test
    // program says its second line once it has been shown running twice, so both progress
    // lines come however slowly the machine runs.
    struct Recorder : OutputLineList {
        fs::path go;
        std::vector<double> progress;
        void ReplaceLastLine(const std::string& line) override {
            if (line.rfind("Running: ", 0) == 0) {
                progress.push_back(SecondsOf(line, "Running"));
                if (progress.size() == 2) std::ofstream(go).put('x');
            }
            OutputLineList::ReplaceLastLine(line);
        }
    } out;
    out.go = root_ / "tiny/go";
    RunTestExecutable(project_, setting, BuildTarget::DebugDll, "TestTalk", kNoTimeOut, out);
    ASSERT_EQ(out.lines.size(), 7u) << testing::PrintToString(out.lines);
    EXPECT_EQ(out.lines[2], "first");
    EXPECT_EQ(out.lines[3], "second");
    ExpectRunTime(out.lines[4], 1.0);
    EXPECT_EQ(out.lines[5], "DebugDll\\TestTalk.exe : \tFINISHED");
    EXPECT_EQ(out.lines[6], "*** Exit code 3 ***");
    // Every half second at the most often, from the start.
    ASSERT_GE(out.progress.size(), 2u);
    EXPECT_GE(out.progress[0], 0.5);
    for (std::size_t i = 1; i < out.progress.size(); ++i)
        EXPECT_GE(out.progress[i] - out.progress[i - 1], 0.5 - 1e-9);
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
        EXPECT_TRUE(
            QN::util::WriteRegistryValue(QN::Designer::MSBuildPathKey("2.0"), row.msbuild, true));
        EXPECT_TRUE(QN::util::WriteRegistryValue(QN::Designer::GetSettingsKey() + "ORN_include",
                                                 row.include, true));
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

    // A project folder that has gone since: msbuild cannot start there, and the line says why.
    EXPECT_TRUE(QN::util::WriteRegistryValue(QN::Designer::MSBuildPathKey("2.0"),
                                             ORN_MSBUILD_FOLDER, true));
    project_.SetPath(root_ / "gone/tiny.orn");
    out_.lines.clear();
    RunBuildCommand(
        project_, QN::Designer::CompilerKind::VisualCpp2005,
        QN::Designer::MsbuildArguments("tiny", QN::Designer::CompilerKind::VisualCpp2005,
                                       BuildTarget::DebugDll, false),
        {}, out_);
    ASSERT_FALSE(out_.lines.empty());
    EXPECT_EQ(out_.lines.back(), "*** Cannot run msbuild in \"" + root_ / "gone" +
                                     "\": No such file or directory ***");
}
