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
    const struct {
        std::string what;
        std::vector<std::string> output;
        std::string ending;
    } rows[] = {
        {"term-end", {"ready", "ending"}, "Process ended by SIGTERM"},
        {"term-exit 7", {"ready"}, "Process exited with code 7 after SIGTERM"},
        {"term-ignore",
         {"ready"},
         "*** Process killed by SIGKILL: still running 5 s after SIGTERM ***"},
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
        EXPECT_EQ(Ending(lines), (std::vector<std::string>{name + " : \t*** TIMEOUT ***",
                                                           "Terminating process...", row.ending}))
            << row.what << testing::PrintToString(lines);
        // The run time is the time until the time-out; the grace that followed it is not part
        // of it, though it is part of the whole run of the command when SIGKILL ended it.
        const auto runTime = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("Run time: ", 0) == 0;
        });
        ASSERT_NE(runTime, lines.end()) << row.what;
        const double seconds = std::stod(runTime->substr(10));
        EXPECT_GE(seconds, timeout) << *runTime;
        if (row.ending.find("SIGKILL") != std::string::npos) {
            EXPECT_LE(seconds * 1000,
                      static_cast<double>((whole - QN::util::kTerminateGrace).count()))
                << *runTime;
        }
    }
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
