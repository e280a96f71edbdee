// A run ended by SIGTERM keeps its trace however long the rest of its end takes: the trace is
// whole under its name before the close begins, so a runner's SIGKILL that comes while the close
// still waits for a busy thread finds the whole trace, not the empty one naming the file wrote.
// Runs in a child process, ended by real signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"
#include "target_paths.h"
#include "util/trace_reader.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSamples = 400000;  // a trace, each of two, of several megabytes
const char* const kNames[] = {"m.a", "m.b"};

// Says, when the close stops the kernel thread that waits (the thread's stack unwinds), that the
// close has begun.
struct SayWhenUnwound {
    int fd;
    ~SayWhenUnwound() { test::SayReady(fd); }
};

// A clock that keeps the run going, a kernel thread that waits a tick again and again, and one
// busy in its action that no stop reaches, so that the close waits for it as long as it waits
// for any thread.
struct BusyModel : Module {
    explicit BusyModel(int fd) : Module("m"), readyFd(fd) {
        GetSimulator().MakeThread(Own(&BusyModel::Ticking), 0);
        GetSimulator().MakeThread(Own(&BusyModel::Busy), 0);
        Schedule(&BusyModel::Clock, Tick * 1);
    }
    void Clock() { Schedule(&BusyModel::Clock, Tick * 1); }
    template <class M>
    ActionFunction Own(M member) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(member));
    }
    // Says that the run is under way, with both threads in their actions.
    void Ticking() {
        while (!busy.load()) {
        }
        test::SayReady(readyFd);
        SayWhenUnwound say{readyFd};
        for (;;) Wait(Tick * 1);
    }
    void Busy() {
        busy.store(true);
        while (!never.load(std::memory_order_relaxed)) {
        }
    }

    int readyFd;
    std::atomic<bool> busy{false};
    std::atomic<bool> never{false};
};

TEST(TraceBeforeCloseTest, AKillDuringTheCloseAfterSigtermFindsTheWholeTrace) {
    const fs::path folder =
        fs::path(ORN_TEST_BINARY_DIR) / ("trace_before_close_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string trace = (folder / "run.trace").string();

    {
        test::Child child([&](int ready) {
            SetTraceFile(trace);
            new BusyModel(ready);  // never freed: the process ends by a signal
            for (std::uint32_t i = 0; i < kSamples; ++i)
                for (const char* name : kNames) GetTraceFile().Add(name, SimTime(i), i * 0.5);
            GetSimulator().Run(SimDiff(4000000000u));
            std::_Exit(3);  // not reached: the signal ends the process
        });
        ASSERT_TRUE(child.WaitUntilReady());  // every sample made, the run under way
        child.Send(SIGTERM);
        ASSERT_TRUE(child.WaitUntilReady()) << child.Wait().Describe();  // the close has begun
        child.Send(SIGKILL);
        const test::ChildOutcome outcome = child.Wait();
        EXPECT_FALSE(outcome.hung) << outcome.Describe();
        EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    }

    std::map<std::string, QN::util::TraceSamples> traces;
    ASSERT_NO_THROW(traces = QN::util::ReadTraceFile(trace));
    ASSERT_EQ(traces.size(), 2u) << "the trace under the name is the empty one";
    for (const char* name : kNames) {
        const QN::util::TraceSamples& samples = traces[name];
        ASSERT_EQ(samples.size(), kSamples) << name;
        EXPECT_EQ(samples.back().first, kSamples - 1) << name;
        EXPECT_EQ(samples.back().second, (kSamples - 1) * 0.5) << name;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ORN
