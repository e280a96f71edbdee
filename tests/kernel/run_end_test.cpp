// A run ended from outside: SIGTERM or SIGINT end it in order (the step finishes, the simulator
// closes, the log and the trace file are written) and the process still ends by that signal; a
// run killed outright leaves an empty trace under its name, never an earlier run's. Each case runs
// in a child process with its own time-out.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"
#include "target_paths.h"

namespace ORN {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Act;

std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples of the one trace of a trace file written by the kernel: (time, value) pairs; fails
// the test on any other layout.
std::vector<std::pair<std::uint32_t, double>> Samples(const std::vector<unsigned char>& b,
                                                      std::size_t* traceCount) {
    std::size_t at = 0;
    auto u32 = [&] {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{b.at(at++)} << (8 * i);
        return v;
    };
    EXPECT_EQ(u32(), 0xFACE2010u);
    EXPECT_EQ(u32(), 200u);
    at += 4 + 7 + 4 + 4;  // "QNTRACE" and the widths
    *traceCount = u32();
    std::vector<std::pair<std::uint32_t, double>> samples;
    if (*traceCount == 0) return samples;
    const std::uint32_t nameLength = u32();
    at += nameLength;
    samples.resize(u32());
    for (auto& [time, value] : samples) {
        time = u32();
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= std::uint64_t{b.at(at++)} << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
    }
    EXPECT_EQ(at, b.size());
    return samples;
}

std::string PathFor(const std::string& name) {
    return (fs::path(ORN_TEST_BINARY_DIR) / (name + "_" + std::to_string(getpid()))).string();
}

// Where the model is when the signal comes.
enum class At {
    Run,           // inside a Run that would go on for long
    StepLoop,      // a loop of Steps
    OwnCode,       // after its Run, in its own code: nobody steps
    StuckHandler,  // inside a handler that never returns to the step
};

struct Ticker : EventHandler {
    int readyFd = -1;
    At at = At::Run;
    unsigned ticks = 0;
    bool said = false;
    std::atomic<bool> waiting{false};
    // Ready once 50 ticks are traced and the kernel thread waits in its action.
    bool Ready() const { return ticks >= 50 && waiting.load(); }
    void Tick() {
        ++ticks;
        GetTraceFile().Add("m.count", GetSimulator().CurrentSimTime(), ticks);
        Log() << "tick " << ticks << "\n";
        Schedule(&Ticker::Tick, SimDiff(1));
        if (at == At::OwnCode || said || !Ready()) return;
        said = true;
        test::SayReady(readyFd);
        if (at == At::StuckHandler)
            for (;;) std::this_thread::sleep_for(1ms);
    }
    // A kernel thread that waits for good: the close ends its wait, which says so in the log.
    void Waits() {
        struct Said {
            ~Said() { Log() << "closed\n"; }
        } sayClosed;
        waiting = true;
        Wait(SimDiff(1000000000));
    }
};

void RunUntilSignalled(int readyFd, At at, const std::string& trace, const std::string& log) {
    SetLog(log);
    SetTraceFile(trace);
    Simulator& sim = GetSimulator();
    static Ticker* ticker = new Ticker;  // never freed: the process ends by the signal
    ticker->readyFd = readyFd;
    ticker->at = at;
    sim.MakeThread(Act(ticker, &Ticker::Waits), 0);
    ticker->Schedule(&Ticker::Tick, SimDiff(1));
    switch (at) {
        case At::Run:
        case At::StuckHandler: sim.Run(SimDiff(4000000000u)); break;
        case At::StepLoop:
            for (;;) sim.Step();
        case At::OwnCode:
            while (!ticker->Ready()) sim.Step();
            test::SayReady(readyFd);
            break;
    }
    for (;;) std::this_thread::sleep_for(1ms);
}

struct SignalCase {
    const char* name;
    int signal;
    At at;
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }

class EndedBySignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignalTest, WritesTheTraceAndLogThenEndsByTheSignal) {
    const SignalCase& row = GetParam();
    const std::string trace = PathFor(std::string(row.name) + ".trace");
    const std::string log = PathFor(std::string(row.name) + ".log");
    fs::remove(trace);
    fs::remove(log);
    test::Child child([&](int ready) { RunUntilSignalled(ready, row.at, trace, log); });
    ASSERT_TRUE(child.WaitUntilReady());
    child.Send(row.signal);
    const test::ChildOutcome outcome = child.Wait();
    EXPECT_TRUE(outcome.EndedBySignal(row.signal)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();

    // Every tick up to the signal is in the trace, in order.
    std::size_t traces = 0;
    const auto samples = Samples(Bytes(trace), &traces);
    EXPECT_EQ(traces, 1u);
    ASSERT_GE(samples.size(), 50u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i].second, static_cast<double>(i + 1)) << i;

    // The log is written up to its last tick; the close, which ended the waiting kernel thread,
    // came before it was written. A stuck handler holds the step, so there is no close and the
    // log (which has no lock) keeps only what it had flushed.
    if (row.at == At::StuckHandler) return;
    const std::string text = Text(log);
    EXPECT_NE(text.find("tick 50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("closed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tick " + std::to_string(samples.size()) + "\n"), std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndedBySignalTest,
    testing::Values(SignalCase{"TermDuringARun", SIGTERM, At::Run},
                    SignalCase{"IntDuringARun", SIGINT, At::Run},
                    SignalCase{"TermDuringAStepLoop", SIGTERM, At::StepLoop},
                    SignalCase{"TermWhileNobodySteps", SIGTERM, At::OwnCode},
                    SignalCase{"IntWhileNobodySteps", SIGINT, At::OwnCode},
                    SignalCase{"TermWithAHandlerThatNeverReturns", SIGTERM, At::StuckHandler}),
    [](const testing::TestParamInfo<SignalCase>& row) { return row.param.name; });

// A handler of the program's own, set before the simulator started, is left in place.
void OwnHandlerExits(int) { _exit(7); }

TEST(EndedBySignalTest, TheProgramsOwnHandlerWins) {
    const std::string trace = PathFor("own_handler.trace");
    test::Child child([&](int ready) {
        signal(SIGTERM, &OwnHandlerExits);
        RunUntilSignalled(ready, At::Run, trace, PathFor("own_handler.log"));
    });
    ASSERT_TRUE(child.WaitUntilReady());
    child.Send(SIGTERM);
    const test::ChildOutcome outcome = child.Wait();
    EXPECT_TRUE(outcome.ExitedWith(7)) << outcome.Describe();
}

// A run killed outright (SIGKILL) after naming its trace file leaves the empty trace that naming
// wrote, not the earlier run's trace that was there.
TEST(KilledRunTest, LeavesAnEmptyTraceNotTheEarlierRunsOne) {
    const std::string trace = PathFor("killed.trace");
    {
        test::Child earlier([&](int) {
            SetTraceFile(trace);
            GetTraceFile().Add("m.old", SimTime(3), 1.0);
            std::exit(0);  // the trace file is written on the way out
        });
        ASSERT_TRUE(earlier.Wait().ExitedWith(0));
    }
    std::size_t traces = 0;
    ASSERT_EQ(Samples(Bytes(trace), &traces).size(), 1u);

    test::Child killed([&](int ready) {
        SetTraceFile(trace);
        GetTraceFile().Add("m.new", SimTime(5), 2.0);
        test::SayReady(ready);
        for (;;) std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(killed.WaitUntilReady());
    killed.Send(SIGKILL);
    EXPECT_TRUE(killed.Wait().EndedBySignal(SIGKILL));
    const std::vector<unsigned char> bytes = Bytes(trace);
    EXPECT_EQ(bytes.size(), 31u);
    EXPECT_TRUE(Samples(bytes, &traces).empty());
    EXPECT_EQ(traces, 0u);
}

}  // namespace
}  // namespace ORN

namespace ORN {
namespace {

// In a child: the log and trace set, ten ticks run by a ticker in the model's own code; the
// caller's code then goes on while nobody steps.
void RunTenTicksInOwnCode(const std::string& log, const std::string& trace) {
    SetLog(log);
    SetTraceFile(trace);
    static Ticker* ticker = new Ticker;
    ticker->at = At::OwnCode;
    ticker->Schedule(&Ticker::Tick, SimDiff(1));
    GetSimulator().Run(SimDiff(10));
}

// A model that logs in its own code while nobody steps, when SIGTERM comes: the watcher ends the
// run on its own thread beside that code, and the log file it flushes is written whole up to
// where the model was, with nothing torn (a thread sanitizer sees no race).
TEST(EndedBySignalTest, TheLogWrittenWhileNobodyStepsIsKeptAndNothingRaces) {
    const std::string trace = PathFor("logging_own_code.trace");
    const std::string log = PathFor("logging_own_code.log");
    fs::remove(log);
    test::Child child([&](int ready) {
        RunTenTicksInOwnCode(log, trace);
        for (unsigned line = 0;; ++line) {
            Log() << "own line " << line << "\n";
            if (line == 1000) test::SayReady(ready);
        }
    });
    ASSERT_TRUE(child.WaitUntilReady());
    child.Send(SIGTERM);
    const test::ChildOutcome outcome = child.Wait();
    EXPECT_TRUE(outcome.EndedBySignal(SIGTERM)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    const std::string text = Text(log);
    EXPECT_NE(text.find("tick 10\nown line 0\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("own line 1000\n"), std::string::npos);
}

// A model that forks without exec: the child starts with the default action of SIGTERM, which
// ends it, and the parent's run is not disturbed by it; SIGTERM to the parent still ends its run
// in order.
TEST(EndedBySignalTest, AForkedChildEndsByTheDefaultActionAndLeavesTheParentBe) {
    const std::string trace = PathFor("forking.trace");
    const std::string log = PathFor("forking.log");
    fs::remove(trace);
    test::Child child([&](int ready) {
        RunTenTicksInOwnCode(log, trace);
        int started[2];
        ORN_CHILD_CHECK(pipe(started) == 0);
        const pid_t forked = fork();
        if (forked == 0) {
            test::SayReady(started[1]);
            for (;;) std::this_thread::sleep_for(1ms);
        }
        ORN_CHILD_CHECK(forked > 0);
        char byte;
        ORN_CHILD_CHECK(read(started[0], &byte, 1) == 1);
        kill(forked, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + test::kHangCap;
        while (waitpid(forked, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        if (std::chrono::steady_clock::now() >= end) kill(forked, SIGKILL);
        ORN_CHILD_CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        // Still the parent's run: ticks go on until its own SIGTERM.
        test::SayReady(ready);
        GetSimulator().Run(SimDiff(4000000000u));
    });
    ASSERT_TRUE(child.WaitUntilReady());
    child.Send(SIGTERM);
    const test::ChildOutcome outcome = child.Wait();
    EXPECT_TRUE(outcome.EndedBySignal(SIGTERM)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
    std::size_t traces = 0;
    EXPECT_GE(Samples(Bytes(trace), &traces).size(), 10u);
}

}  // namespace
}  // namespace ORN
