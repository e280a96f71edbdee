// A run ended while it writes a large trace: SIGKILL (a runner's grace run out) or a second
// SIGTERM (the user means it) at any moment of the write leaves, under the trace's name, either
// the empty trace that naming the file wrote or the whole trace, both readable by the trace
// reader; never a cut file, which the reader refuses whole. The next run that names the file
// removes what the killed write left beside it. Each case runs in a child process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"
#include "target_paths.h"
#include "util/trace_reader.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t kSamples = 500000;
constexpr char kTraceName[] = "m.big";
// The bare header (31 bytes), the trace's name and count, 12 bytes a sample.
constexpr std::uintmax_t kWholeSize = 31 + 4 + sizeof kTraceName - 1 + 4 + 12ull * kSamples;

struct Idle : EventHandler {
    void Tick() { Schedule(&Idle::Tick, SimDiff(1)); }
};

// In the child: a large trace held, then a run that goes on until a signal ends it (which writes
// the trace).
[[noreturn]] void RunWithALargeTrace(int readyFd, const std::string& trace) {
    SetTraceFile(trace);
    for (std::uint32_t i = 0; i < kSamples; ++i) GetTraceFile().Add(kTraceName, SimTime(i), i);
    static Idle* idle = new Idle;  // never freed: the process ends by a signal
    idle->Schedule(&Idle::Tick, SimDiff(1));
    test::SayReady(readyFd);
    GetSimulator().Run(SimDiff(4000000000u));
    std::_Exit(3);  // not reached: the signal ends the process
}

// The largest file in folder: the trace, or a temporary one being written beside it.
std::uintmax_t LargestFileIn(const fs::path& folder) {
    std::uintmax_t largest = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::uintmax_t size = entry.file_size(error);
        if (!error && size > largest) largest = size;
    }
    return largest;
}

bool StillRunning(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

struct CutCase {
    const char* name;
    int second;              // what ends the write: SIGKILL or a second SIGTERM
    std::uintmax_t written;  // sent once a file in the folder holds this many bytes
};

void PrintTo(const CutCase& row, std::ostream* out) { *out << row.name; }

class TraceCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(TraceCutTest, LeavesTheEmptyTraceOrTheWholeOne) {
    const CutCase& row = GetParam();
    const fs::path folder = fs::path(ORN_TEST_BINARY_DIR) /
                            ("trace_cut_" + std::string(row.name) + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string trace = (folder / "run.trace").string();

    {
        test::Child child([&](int ready) { RunWithALargeTrace(ready, trace); });
        ASSERT_TRUE(child.WaitUntilReady());
        child.Send(SIGTERM);
        // The write has come that far (or the process has ended first, written whole).
        const auto end = std::chrono::steady_clock::now() + test::kHangCap;
        while (StillRunning(child.Pid()) && LargestFileIn(folder) < row.written &&
               std::chrono::steady_clock::now() < end) {
        }
        child.Send(row.second);
        const test::ChildOutcome outcome = child.Wait();
        EXPECT_FALSE(outcome.hung) << outcome.Describe();
        EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    }

    std::map<std::string, QN::util::TraceSamples> traces;
    ASSERT_NO_THROW(traces = QN::util::ReadTraceFile(trace));
    if (!traces.empty()) {
        ASSERT_EQ(traces.size(), 1u);
        const QN::util::TraceSamples& samples = traces.begin()->second;
        ASSERT_EQ(samples.size(), kSamples);
        EXPECT_EQ(samples[kSamples - 1].first, kSamples - 1);
        EXPECT_EQ(samples[kSamples - 1].second, kSamples - 1.0);
    }

    // The next run that names the file clears what the killed write left beside it.
    test::Child next([&](int) {
        SetTraceFile(trace);
        std::exit(0);
    });
    EXPECT_TRUE(next.Wait().ExitedWith(0));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"run.trace"});
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceCutTest,
    testing::Values(CutCase{"KillAtItsStart", SIGKILL, 64 * 1024},
                    CutCase{"KillAtAQuarter", SIGKILL, kWholeSize / 4},
                    CutCase{"KillAtHalf", SIGKILL, kWholeSize / 2},
                    CutCase{"KillAtThreeQuarters", SIGKILL, kWholeSize * 3 / 4},
                    CutCase{"KillWhenAllIsWritten", SIGKILL, kWholeSize},
                    CutCase{"SecondTermAtItsStart", SIGTERM, 64 * 1024},
                    CutCase{"SecondTermAtHalf", SIGTERM, kWholeSize / 2},
                    CutCase{"SecondTermWhenAllIsWritten", SIGTERM, kWholeSize}),
    [](const testing::TestParamInfo<CutCase>& row) { return row.param.name; });

}  // namespace
}  // namespace ORN
