#include "util/process.h"
#include "util/terminate_grace.h"

#include "support/process_state.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace QN::util;

namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

TEST(StartProcess, RunsTheArgumentVectorWithoutAShell) {
    QN::testing::TempFolder dir;
    // Quotes, blanks and ";" reach the child as they are, in one argument each.
    Process child = StartProcess({"printf", "%s|", "a b", "\"q\"; rm -rf x", "$HOME"}, "", nullptr,
                                 StandardStreams::Redirected);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(ReadAll(child.OutputFd()), "a b|\"q\"; rm -rf x|$HOME|");
    EXPECT_TRUE(child.WaitFor(10000));
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST(StartProcess, UsesTheGivenFolderEnvironmentAndInput) {
    QN::testing::TempFolder dir;
    Environment environment{{"ORN_PROBE", "x y"}, {"PATH", "/usr/bin:/bin"}};
    Process child = StartProcess({"/bin/sh", "-c", "pwd; echo \"$ORN_PROBE\"; cat; exit 3"},
                                 dir.Path(), &environment, StandardStreams::Redirected);
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(write(child.InputFd(), "input\n", 6), 6);
    child.CloseInput();
    EXPECT_EQ(ReadAll(child.OutputFd()), dir.Path() + "\nx y\ninput\n");
    EXPECT_TRUE(child.WaitFor(10000));
    EXPECT_EQ(child.ExitCode(), 3);
    EXPECT_FALSE(child.TermSignal().has_value());
}

TEST(StartProcess, FailsWithoutStartingAnything) {
    QN::testing::TempFolder dir;
    const std::vector<std::vector<std::string>> unstartable = {
        {},
        {""},
        {"/no/such/program"},
        {"no-such-program-anywhere"},
        {dir.Write("plain.txt", "not a program")},
    };
    for (const auto& arguments : unstartable) {
        Process child = StartProcess(arguments, "", nullptr);
        EXPECT_FALSE(child.Started());
        EXPECT_EQ(child.Id(), 0);
        EXPECT_FALSE(child.WaitFor(0));
    }
    EXPECT_FALSE(StartProcess({"true"}, dir / "missing-folder").Started());
}

// Without streams of ours the child's input, output and error are the null device: what it starts
// and leaves running holds no pipe of ours.
TEST(StartProcess, GivesAChildWithoutStreamsOfOursTheNullDevice) {
    QN::testing::TempFolder dir;
    Process child = StartProcess(
        {"/bin/sh", "-c",
         "links=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); echo \"$links\" > \"$1\"",
         "sh", dir / "streams"},
        "", nullptr, StandardStreams::Null);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.InputFd(), -1);
    EXPECT_EQ(child.OutputFd(), -1);
    EXPECT_TRUE(child.WaitFor(10000));
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(dir.Read("streams"), "/dev/null\n/dev/null\n/dev/null\n");
}

// A program that cannot take this process's place leaves it running, with the reason.
TEST(ReplaceProcess, ReturnsTheReasonWhenTheProgramCannotStart) {
    QN::testing::TempFolder dir;
    char name[] = "x";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(ReplaceProcess("/no/such/program", argv), ENOENT);
    EXPECT_EQ(ReplaceProcess(dir.Write("plain.txt", "not a program"), argv), EACCES);
}

TEST(Process, TimeOutThenKillEndsTheWholeGroup) {
    // The shell starts a grandchild in the same group and reports its id.
    Process child = StartProcess({"/bin/sh", "-c", "sleep 60 & echo $!; wait"}, "", nullptr,
                                 StandardStreams::Redirected);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(getpgid(child.Id()), child.Id());
    std::string line;
    char c;
    while (read(child.OutputFd(), &c, 1) == 1 && c != '\n') line += c;
    const pid_t grandchild = std::stoi(line);
    EXPECT_FALSE(child.WaitFor(50));
    EXPECT_FALSE(child.ExitCode().has_value());
    child.Kill();
    EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);
    EXPECT_EQ(child.TermSignal(), SIGKILL);
    EXPECT_TRUE(child.WaitFor(0));
    // The grandchild was killed too.
    EXPECT_TRUE(QN::testing::ProcessGone(grandchild));
}

TEST(Process, HandleDroppedWhileRunningStillGetsItsChildReaped) {
    pid_t pid = 0;
    {
        Process child = StartProcess({"sleep", "0.2"}, "");
        ASSERT_TRUE(child.Started());
        pid = child.Id();
    }
    // The background waiter reaps it: the id disappears rather than staying a zombie.
    EXPECT_TRUE(QN::testing::PollUntil([pid] { return kill(pid, 0) != 0; }));
}

TEST(PrependSearchPath, PutsFoldersFirstWithoutEmptyEntries) {
    struct Row {
        std::string old;
        std::vector<std::string> folders;
        std::string expected;
    };
    const Row rows[] = {
        {"/usr/bin:/bin", {"/p/out", "/orn/lib"}, "/p/out:/orn/lib:/usr/bin:/bin"},
        {"", {"/p/out"}, "/p/out"},
        {"/bin::", {"", "/p"}, "/p:/bin"},
        {"/bin", {}, "/bin"},
    };
    for (const auto& row : rows) {
        Environment environment{{"PATH", row.old}};
        PrependSearchPath(environment, "PATH", row.folders);
        EXPECT_EQ(environment["PATH"], row.expected) << row.old;
    }
    Environment empty;
    PrependSearchPath(empty, "LD_LIBRARY_PATH", {"/orn/lib"});
    EXPECT_EQ(empty["LD_LIBRARY_PATH"], "/orn/lib");
}

TEST(CurrentEnvironment, HoldsOurVariables) {
    QN::testing::ScopedEnvironment environment;
    environment.Set("ORN_PROBE", "a=b");
    EXPECT_EQ(CurrentEnvironment().at("ORN_PROBE"), "a=b");
}

TEST(RunToEnd, CollectsOutputAndErrorInOrderWithTheExitCode) {
    const ChildRun run = RunToEnd({"/bin/sh", "-c", "echo out; echo err >&2; echo again; exit 3"},
                                  "", nullptr, std::chrono::seconds(30));
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "out\nerr\nagain\n");
}

// The output written before the kill is kept. On a busy machine the shell may not have written
// it when a short time-out comes, so the run is repeated with longer ones until it has: every
// run must time out and be killed, and the one that saw the output must keep it whole.
TEST(RunToEnd, KillsAChildStillRunningAtTheTimeOut) {
    ChildRun run;
    for (const auto timeOut : {std::chrono::milliseconds(300), std::chrono::milliseconds(3000),
                               std::chrono::milliseconds(30000)}) {
        run = RunToEnd({"/bin/sh", "-c", "echo begun; sleep 60"}, "", nullptr, timeOut);
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.timedOut);
        EXPECT_FALSE(run.exitCode.has_value());
        if (!run.output.empty()) break;
    }
    EXPECT_EQ(run.output, "begun\n");
}

TEST(RunToEnd, AChildThatCannotStartReportsSoWithNothingCollected) {
    const ChildRun run = RunToEnd({"/no/such/program"}, "", nullptr, std::nullopt);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(run.exitCode.has_value());
    EXPECT_EQ(run.output, "");
}

// A child that leaves a background process holding its output must not keep a run without a
// time-out waiting for that process.
TEST(RunToEnd, EndsWithTheChildEvenWhenAStragglerHoldsItsOutput) {
    const ChildRun run =
        RunToEnd({"/bin/sh", "-c", "sleep 60 & echo $!"}, "", nullptr, std::nullopt);
    ASSERT_EQ(run.exitCode, 0);
    const pid_t straggler = static_cast<pid_t>(std::stol(run.output));
    EXPECT_TRUE(QN::testing::ProcessRunning(straggler));
    kill(straggler, SIGKILL);
}

TEST(RunToEnd, TellsTheWatcherEachPieceAndTheTimeWhileItWaits) {
    // The child waits between its two lines until the watcher has been told the time twice, so
    // the waits are seen however slowly the machine runs.
    QN::testing::TempFolder dir;
    const std::string told = dir.Path() + "/told";
    std::string pieces;
    std::vector<std::chrono::milliseconds> waits;
    RunWatch watch;
    watch.output = [&](const char* data, std::size_t size) { pieces.append(data, size); };
    watch.waiting = [&](std::chrono::milliseconds elapsed) {
        waits.push_back(elapsed);
        if (waits.size() == 2) std::ofstream(told).put('x');
    };
    const ChildRun run =
        RunToEnd({"/bin/sh", "-c", "echo one; while [ ! -e \"$1\" ]; do sleep 0.05; done; echo two",
                  "sh", told},
                 "", nullptr, std::chrono::seconds(600), watch);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(pieces, run.output);
    EXPECT_EQ(pieces, "one\ntwo\n");
    ASSERT_GE(waits.size(), 2u);
    // Told every half second at the most often, from the start.
    EXPECT_GE(waits.front(), std::chrono::milliseconds(500));
    for (std::size_t i = 1; i < waits.size(); ++i)
        EXPECT_GE(waits[i] - waits[i - 1], std::chrono::milliseconds(500));
}

// A stop (or a time-out) asks with SIGTERM first: a child that ends on it is not killed and what
// it writes while ending is kept; one that exits on it keeps its exit code; one that ignores it
// is killed once the grace has passed. The stop comes once the child says it handles SIGTERM.
TEST(RunToEnd, EndsAChildWithSigtermFirstAndKillsItOnlyWhenItIgnoresThat) {
    const struct {
        std::vector<std::string> arguments;
        std::string output;
        std::optional<int> exitCode;
        std::optional<int> termSignal;
        bool killed;
    } rows[] = {
        {{"term-end"}, "ready\nending\n", std::nullopt, SIGTERM, false},
        {{"term-exit", "7"}, "ready\n", 7, std::nullopt, false},
        {{"term-ignore"}, "ready\n", std::nullopt, SIGKILL, true},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments{ORN_TEST_CHILD_PROGRAM};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        std::string seen;
        RunWatch watch;
        watch.output = [&seen](const char* data, std::size_t size) { seen.append(data, size); };
        watch.stop = [&seen] { return seen.find("ready\n") != std::string::npos; };
        const ChildRun run = RunToEnd(arguments, "", nullptr, std::nullopt, watch);
        const std::string what = row.arguments.front();
        EXPECT_TRUE(run.stopped) << what;
        EXPECT_EQ(run.output, row.output) << what;
        EXPECT_EQ(seen, row.output) << what;
        EXPECT_EQ(run.exitCode, row.exitCode) << what;
        EXPECT_EQ(run.termSignal, row.termSignal) << what;
        EXPECT_EQ(run.killed, row.killed) << what;
    }
}

// A child that is still writing when the grace has passed (a test program writing a large trace
// as it ends) is not killed while it writes: the SIGKILL waits until it has written nothing for
// the grace. This one writes a line every half second for longer than the grace, then exits.
TEST(RunToEnd, LetsAChildEndingInOrderFinishWhatItIsWriting) {
    const long long lines = 2 * QN::util::kTerminateGrace.count() / 1000 + 4;
    std::string seen;
    RunWatch watch;
    watch.output = [&seen](const char* data, std::size_t size) { seen.append(data, size); };
    watch.stop = [&seen] { return seen.find("ready\n") != std::string::npos; };
    const ChildRun run =
        RunToEnd({ORN_TEST_CHILD_PROGRAM, "term-write", std::to_string(lines), "500"}, "", nullptr,
                 std::nullopt, watch);
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exitCode, 0);
    std::string whole = "ready\n";
    for (long long i = 0; i < lines; ++i) whole += "writing\n";
    EXPECT_EQ(run.output, whole);
}

// Without keeping, the output goes to the watcher alone: a child that writes much costs the
// caller nothing it did not keep itself.
TEST(RunToEnd, KeepsNoOutputWhenTheWatcherTakesIt) {
    std::size_t seen = 0;
    RunWatch watch;
    watch.keepOutput = false;
    watch.output = [&seen](const char*, std::size_t size) { seen += size; };
    const ChildRun run = RunToEnd({ORN_TEST_CHILD_PROGRAM, "print", "1000000", "100"}, "", nullptr,
                                  std::nullopt, watch);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(seen, 1000000u);
    EXPECT_EQ(run.output, "");
}
