// The child-process runner with small real children: what reaches the output text, exit codes,
// a program that does not exist, input, time-outs and stops that end a whole process group, and
// no zombie left behind.

#include "designer/ui/seams/plumber.h"

#include "platform/ui_hooks.h"
#include "support/process_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using QN::TPlumber;

namespace {

const std::string kNul = TPlumber::kNulMark;

std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

// No child of ours is left, running or as a zombie.
bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

}  // namespace

TEST(TPlumber, CollectsOutputAndReturnsTheExitCode) {
    struct Row {
        std::vector<std::string> command;
        std::string expectedOutput;
        int expectedResult;
    };
    const Row rows[] = {
        {Shell("exit 0"), "", 0},
        {Shell("echo out; echo err >&2; echo out2; exit 3"), "out\nerr\nout2\n", 3},
        // A NUL is shown, not an end of the text.
        {{"printf", "a\\000b\\000"}, "a" + kNul + "b" + kNul, 0},
        // Arguments are passed as they are: no shell sees the quotes, blanks or ";".
        {{"printf", "%s|", "\"x.vcproj\"; rm -rf /", "/t:Build"},
         "\"x.vcproj\"; rm -rf /|/t:Build|",
         0},
        // A child that closes its output early and then goes on: its final code counts.
        {Shell("echo early; exec >&- 2>&-; sleep 0.3; exit 4"), "early\n", 4},
    };
    for (const auto& row : rows) {
        std::string output = "old";
        TPlumber plumber(row.command, "", "", &output, 4096);
        EXPECT_EQ(plumber.Run(), row.expectedResult) << row.command.back();
        EXPECT_EQ(output, row.expectedOutput) << row.command.back();
        EXPECT_TRUE(plumber.Started());
        EXPECT_FALSE(plumber.TermSignal().has_value());
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(TPlumber, ProgramThatCannotStartGivesMinusOneAndKeepsTheOutput) {
    const std::vector<std::vector<std::string>> commands = {
        {"no-such-program-anywhere"}, {"/no/such/program"}, {}, {"true"}};
    for (const auto& command : commands) {
        std::string output = "kept";
        // The last one fails on its folder.
        TPlumber plumber(command,
                         command == std::vector<std::string>{"true"} ? "/no/such/folder" : "", "",
                         &output, 4096);
        EXPECT_EQ(plumber.Run(), -1);
        EXPECT_EQ(output, "kept");
        EXPECT_FALSE(plumber.Started());
    }
}

TEST(TPlumber, LargeOutputArrivesInChunksInOrderWithTheWindowPumped) {
    int pumps = 0;
    auto old = QN::platform::SetProcessMessagesHandler([&pumps] { ++pumps; });
    std::string output;
    std::vector<std::size_t> chunks;
    TPlumber plumber(Shell("i=0; while [ $i -lt 3000 ]; do echo \"line $i\"; i=$((i+1)); done"), "",
                     "", &output, 4096);
    plumber.SetChunkHandler(
        [&chunks](const std::string& chunk) { chunks.push_back(chunk.size()); });
    EXPECT_EQ(plumber.Run(), 0);
    QN::platform::SetProcessMessagesHandler(old);

    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(output, expected);
    EXPECT_GT(chunks.size(), 1u);
    for (const auto size : chunks) EXPECT_LE(size, 4096u);
    // Pumped while the child ran (what is left in the pipe once it ended is read in one go).
    EXPECT_GT(pumps, 0);
}

TEST(TPlumber, WritesInputLargerThanThePipeWhileReading) {
    // cat answers before it has read everything: writing all input first would stall.
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "input line " + std::to_string(i) + "\n";
    std::string output;
    TPlumber plumber({"cat"}, "", input, &output, 4096);
    EXPECT_EQ(plumber.Run(), 0);
    EXPECT_EQ(output, input);

    // A child that reads nothing and exits does not take the designer down with SIGPIPE.
    TPlumber deaf(Shell("exit 2"), "", input, &output, 4096);
    EXPECT_EQ(deaf.Run(), 2);
}

TEST(TPlumber, TimeOutKillsAChildIgnoringTermAndItsGrandchild) {
    std::string output;
    // The child ignores SIGTERM, starts a grandchild in its group and names it.
    TPlumber plumber(Shell("trap '' TERM; sleep 60 & echo $!; wait"), "", "", &output, 4096);
    plumber.SetTimeout(1300);
    std::vector<long long> steps;
    plumber.SetStep([&steps](long long elapsed) { steps.push_back(elapsed); });
    const auto before = std::chrono::steady_clock::now();
    const int result = plumber.Run();
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - before);
    EXPECT_TRUE(plumber.TimedOut());
    EXPECT_EQ(plumber.TermSignal(), SIGKILL);
    EXPECT_EQ(result, 128 + SIGKILL);
    // The run lasts until the time-out; the grace that the SIGKILL ended comes after it, inside
    // Run, and is not the child's run.
    EXPECT_GE(plumber.ElapsedMilliseconds(), 1300);
    EXPECT_LE(plumber.ElapsedMilliseconds(), (whole - QN::util::kTerminateGrace).count());
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(QN::testing::ProcessGone(std::stoi(output)));
    EXPECT_TRUE(NoChildLeft());
    // Whatever steps a busy machine let through came before the time-out.
    for (const long long step : steps) EXPECT_LT(step, 1300);
}

TEST(TPlumber, StepsComeEveryHalfSecondWhileTheChildRuns) {
    // The child runs until it has been stepped three times, so the steps are seen however slowly
    // the machine runs.
    QN::testing::TempFolder folder;
    const std::string told = folder.Path() + "/told";
    std::string output;
    TPlumber plumber({"/bin/sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.05; done", "sh", told},
                     "", "", &output, 4096);
    std::vector<long long> steps;
    plumber.SetStep([&steps, &told](long long elapsed) {
        steps.push_back(elapsed);
        if (steps.size() == 3) std::ofstream(told).put('x');
    });
    EXPECT_EQ(plumber.Run(), 0);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GE(steps[0], 500);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i] - steps[i - 1], 500);
}

TEST(TPlumber, StopCheckEndsTheRunAtOnce) {
    std::string output;
    TPlumber plumber(Shell("echo started; sleep 60"), "", "", &output, 4096);
    plumber.SetStopCheck([&output] { return !output.empty(); });
    plumber.Run();
    EXPECT_TRUE(plumber.Stopped());
    EXPECT_FALSE(plumber.TimedOut());
    EXPECT_EQ(output, "started\n");
    // Ended by the stop's signal, not by the minute's sleep running out.
    EXPECT_TRUE(plumber.TermSignal().has_value());
    EXPECT_TRUE(NoChildLeft());
}

TEST(TPlumber, ChildThatLeavesAGrandchildHoldingItsOutputDoesNotHang) {
    std::string output;
    TPlumber plumber(Shell("sleep 30 & echo $!; exit 5"), "", "", &output, 4096);
    EXPECT_EQ(plumber.Run(), 5);
    ASSERT_FALSE(output.empty());
    // The run did not wait for the grandchild: it still sleeps.
    const pid_t grandchild = std::stoi(output);
    EXPECT_TRUE(QN::testing::ProcessRunning(grandchild));
    kill(grandchild, SIGKILL);
}

TEST(TPlumber, RunsInTheFolderWithTheEnvironmentGiven) {
    std::string output;
    TPlumber plumber(Shell("pwd; echo \"$ORN_PROBE\""), "/tmp", "", &output, 4096);
    plumber.SetEnvironment({{"ORN_PROBE", "per run"}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(plumber.Run(), 0);
    EXPECT_EQ(output, "/tmp\nper run\n");
    EXPECT_EQ(getenv("ORN_PROBE"), nullptr);

    // A crash says so: the signal is reported and the result is 128 + the signal.
    TPlumber crash(Shell("kill -SEGV $$"), "", "", &output, 4096);
    EXPECT_EQ(crash.Run(), 128 + SIGSEGV);
    EXPECT_EQ(crash.TermSignal(), SIGSEGV);
}
