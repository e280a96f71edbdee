// How a test run ends and what it costs the designer, with a real program as the test module's
// program: a time-out asks with SIGTERM first and kills only a program that ignores it; a test
// that writes 200 MB leaves the designer's memory flat, whether its output is shown or not; a
// line without end is shown cut and the run finishes on its own.

#include "designer/ui/forms/memo_form.h"
#include "designer/ui/logic/output_lines.h"
#include "designer/ui/logic/test_run.h"

#include "designer/project/orn_project.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "target_paths.h"
#include "ui_fixture.h"
#include "util/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace QN::ui;
using QN::Designer::BuildTarget;
namespace fs = std::filesystem;

namespace {

// Resident memory of this process, in bytes.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The most resident memory this process has had, in bytes (VmHWM).
long long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream in(line.substr(6));
        long long kilobytes = 0;
        in >> kilobytes;
        return kilobytes * 1024;
    }
    return -1;
}

// Measures how far the resident memory rises above where it stood at the start: the peak is
// set back to the present first, so that an earlier test's peak does not hide this one's.
class MemoryRise {
public:
    MemoryRise() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = ResidentBytes();
    }
    long long Bytes() const { return std::max(PeakResidentBytes(), ResidentBytes()) - start_; }

private:
    long long start_ = 0;
};

// A generous bound on what the designer may add while a test's output streams: far below the
// 200 MB the test writes. The address sanitizer holds freed memory back (its quarantine, 256 MB
// unless ASAN_OPTIONS says otherwise), so under it the bound makes room for that as well.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

long long MemoryBound() {
    long long bound = 64LL << 20;
#if defined(__SANITIZE_ADDRESS__)
    bound += 256LL << 20;
#endif
    return bound;
}

constexpr long long kChatter = 200LL << 20;

class TestRunEnd : public QN::testing::UiTest {
protected:
    QN::testing::ScopedEnvironment environment_;
    QN::testing::TempFolder root_;
    QN::Designer::Project project_;

    void SetUp() override {
        fs::create_directories(root_ / "tiny/VC8/DebugDll");
        project_.SetPath(root_ / "tiny/tiny.orn");
        project_.AddModule("Lib");
        project_.AddModule("Probe").test = true;
        // The small program stands in for the test module's program.
        fs::copy_file(ORN_TEST_CHILD_PROGRAM, root_ / "tiny/VC8/DebugDll/Probe.exe");
    }

    // One run of the program doing what `what` says (its arguments, see test_child.cpp).
    std::vector<std::string> Run(const std::string& what, int timeout, bool showProcess,
                                 OutputLines& out) {
        environment_.Set("ORN_TEST_CHILD", what);
        TestRunSetting setting;
        setting.tag = "VC8";
        setting.showProcess = showProcess;
        RunTestExecutable(project_, setting, BuildTarget::DebugDll, "Probe", timeout, out);
        return Lines(out);
    }

    static std::vector<std::string> Lines(OutputLines& out) {
        if (auto* list = dynamic_cast<OutputLineList*>(&out)) return list->lines;
        return static_cast<TMemoForm&>(out).Lines();
    }
};

// The lines after the "Run time:" line: how the run ended.
std::vector<std::string> Ending(const std::vector<std::string>& lines) {
    const auto runTime = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Run time: ", 0) == 0;
    });
    if (runTime == lines.end()) return {};
    return {runTime + 1, lines.end()};
}

}  // namespace

// A program that ends on SIGTERM (by the signal or with an exit code of its own) is not killed,
// and what it writes while it ends is shown; one that ignores SIGTERM is killed after the grace.
// The program says "ready" once it handles SIGTERM its way: a run whose time-out came before
// that (a very busy machine) is repeated with a longer one.
TEST_F(TestRunEnd, ATimeOutAsksWithSigtermFirstAndKillsOnlyAProgramThatIgnoresIt) {
    const std::string name = "DebugDll\\Probe.exe";
    // What the program writes after its SIGTERM comes after "Terminating process...".
    const struct {
        std::string what;
        std::vector<std::string> output;
        std::vector<std::string> ending;
    } rows[] = {
        {"term-end", {"ready"}, {"ending", "Process ended by SIGTERM"}},
        {"term-exit 7", {"ready"}, {"Process exited with code 7 after SIGTERM"}},
        {"term-ignore",
         {"ready"},
         {"*** Process killed by SIGKILL: still running 5 s after SIGTERM ***"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> lines;
        int timeout = 0;
        std::chrono::milliseconds whole{0};
        for (const int tried : {1, 10, 60}) {
            OutputLineList out;
            timeout = tried;
            const auto before = std::chrono::steady_clock::now();
            lines = Run(row.what, timeout, true, out);
            whole = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - before);
            if (std::find(lines.begin(), lines.end(), "ready") != lines.end()) break;
        }
        ASSERT_GE(lines.size(), 2u) << row.what;
        EXPECT_EQ(lines[1], "Starting process: " + name);
        const std::vector<std::string> output(
            lines.begin() + 2, lines.begin() + 2 + std::min(lines.size() - 2, row.output.size()));
        EXPECT_EQ(output, row.output) << row.what << testing::PrintToString(lines);
        std::vector<std::string> ending{name + " : \t*** TIMEOUT ***", "Terminating process..."};
        ending.insert(ending.end(), row.ending.begin(), row.ending.end());
        EXPECT_EQ(Ending(lines), ending) << row.what << testing::PrintToString(lines);
        // The run time is the time until the time-out; the grace that followed it is not part
        // of it, though it is part of the whole run of the command when SIGKILL ended it.
        const auto runTime = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("Run time: ", 0) == 0;
        });
        ASSERT_NE(runTime, lines.end()) << row.what;
        const double seconds = std::stod(runTime->substr(10));
        EXPECT_GE(seconds, timeout) << *runTime;
        if (row.ending.back().find("SIGKILL") != std::string::npos) {
            EXPECT_LE(seconds * 1000,
                      static_cast<double>((whole - QN::util::kTerminateGrace).count()))
                << *runTime;
        }
    }
}

// A program that goes on writing after the time-out's SIGTERM, as one writing a large trace
// does: the time-out and "Terminating process..." are shown while it writes, and the progress
// line says that it writes. It stops writing only once the test has looked, so nothing here
// depends on how fast the machine runs. Its "ready" comes once it handles SIGTERM its way: a run
// whose time-out came before that (a very busy machine) is repeated with a longer one.
TEST_F(TestRunEnd, ATimeOutIsShownAtOnceWhileTheProgramWritesItsTrace) {
    const std::string name = "DebugDll\\Probe.exe";
    const std::string release = root_ / "release";
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    environment_.Set("ORN_TEST_CHILD", "term-write-until " + release);
    for (const int timeout : {1, 10, 60}) {
        OutputLineList out;
        std::vector<std::string> whileWriting;
        TestRunSetting setting;
        setting.tag = "VC8";
        setting.showProcess = true;
        // Asked while the program has its grace as well: there the test looks, and then lets
        // the program end, whatever it saw.
        setting.cancelled = [&] {
            if (!has(out.lines, "writing") || fs::exists(release)) return false;
            const bool shown = has(out.lines, "Terminating process...");
            if (!shown || out.lines.back().rfind("The process is writing its files: ", 0) == 0) {
                whileWriting = out.lines;
                std::ofstream(release) << "done\n";
            }
            return false;
        };
        RunTestExecutable(project_, setting, BuildTarget::DebugDll, "Probe", timeout, out);
        if (!has(out.lines, "ready")) continue;
        ASSERT_FALSE(whileWriting.empty()) << testing::PrintToString(out.lines);
        EXPECT_TRUE(has(whileWriting, name + " : \t*** TIMEOUT ***"))
            << testing::PrintToString(whileWriting);
        EXPECT_TRUE(has(whileWriting, "Terminating process..."))
            << testing::PrintToString(whileWriting);
        EXPECT_EQ(whileWriting.back().rfind("The process is writing its files: ", 0), 0u)
            << testing::PrintToString(whileWriting);
        const std::vector<std::string> ending = Ending(out.lines);
        ASSERT_GE(ending.size(), 4u) << testing::PrintToString(out.lines);
        EXPECT_EQ(ending[0], name + " : \t*** TIMEOUT ***");
        EXPECT_EQ(ending[1], "Terminating process...");
        EXPECT_EQ(ending[2], "writing");
        EXPECT_EQ(ending.back(), "Process exited with code 0 after SIGTERM");
        return;
    }
    FAIL() << "the program never said it was ready";
}

// 200 MB of 100-byte lines, hidden and shown in the output dialog's area: the designer keeps
// only what the area shows, so its memory does not follow the output, and the run finishes.
TEST_F(TestRunEnd, ATestWritingWithoutEndLeavesTheDesignersMemoryFlat) {
    const std::string what = "print " + std::to_string(kChatter) + " 100";
    for (const bool showProcess : {false, true}) {
        TMemoForm form(nullptr);
        form.BeginCommand("Click Start to run checked targets.", "Run Test Modules");
        MemoryRise rise;
        const std::vector<std::string> lines = Run(what, 600, showProcess, form);
        // Shown lines pass through millions of small blocks, which the address sanitizer's
        // allocator keeps beyond its quarantine: there, only the plain build measures them.
        if (!kSanitized || !showProcess) {
            EXPECT_LT(rise.Bytes(), MemoryBound()) << "show process: " << showProcess;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "DebugDll\\Probe.exe : \tFINISHED");
        if (showProcess) {
            // The area keeps its last lines; the output's last line is there, whole.
            EXPECT_EQ(lines.size(), kOutputAreaLines);
            EXPECT_EQ(lines[lines.size() - 3], std::string(99, 'x'));
        } else {
            EXPECT_EQ(lines.size(), 7u) << testing::PrintToString(lines);
        }
    }
}

// 20 MB without a line break: read as fast as it comes, shown cut with the mark, and the run is
// reported finished. The time-out only stops a hang: the verdict is the text.
TEST_F(TestRunEnd, ALineWithoutEndIsShownCutAndTheRunFinishes) {
    OutputLineList out;
    MemoryRise rise;
    const std::vector<std::string> lines =
        Run("print " + std::to_string(20 << 20) + " 0", 60, true, out);
    EXPECT_LT(rise.Bytes(), MemoryBound());
    ASSERT_EQ(lines.size(), 5u) << lines.size();
    EXPECT_EQ(lines[2], std::string(kOutputLineBytes, 'x') + kLineCutMark);
    EXPECT_EQ(lines[3].rfind("Run time: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "DebugDll\\Probe.exe : \tFINISHED");
}
