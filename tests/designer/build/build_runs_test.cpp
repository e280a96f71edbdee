/*
 * Runs the test programs of a project through shell scripts placed where the build would put them,
 * and checks the working folder, the library search path and the ending lines reported for an exit
 * code, a time-out, a failed start, a crash, a cancel and a program still writing when killed.
 * Table tests feed hand-made ChildRun values to EndingLine and EndingWritesLine. The last test
 * writes msbuild registry entries into temporary settings, then checks the command's program,
 * folder and environment, including that the designer's own PATH is left alone.
 */
#include "designer/build/build_runs.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "util/registry.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>

using namespace QN::Designer;
using QN::util::ChildRun;

namespace {

// A project in a temporary folder whose test module T has a "program" (a shell script) where the
// build would put it.
class TestProgramRun : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, removed with the fixture.
    QN::testing::TempFolder folder_;
    Project project_;

    void SetUp() override {
        project_.name = "demo";
        // The directory ends with "/", as the build code expects of a project folder.
        project_.directory = folder_.Path() + "/";
        project_.AddModule("T").test = true;
    }

    void Program(BuildTarget target, const std::string& script) {
        const std::string path = TestProgramPath(project_, "T", "VC10", target);
        // Checks that the path the run will use is VC10/<configuration folder>/T.exe before the
        // script is written there.
        EXPECT_EQ(path, folder_ / "VC10/" + ConfigurationFolder(target) + "/T.exe");
        folder_.Write("VC10/" + std::string(ConfigurationFolder(target)) + "/T.exe",
                      "#!/bin/sh\n" + script);
        // Without the execute bit the script would fail to start.
        chmod(path.c_str(), 0755);
    }
};

}  // namespace

TEST_F(TestProgramRun, RunsInTheProjectFolderWithTheLibraryFoldersFirst) {
    // The script prints its working folder on the first line and its library search path on the
    // second.
    Program(BuildTarget::DebugDll, "pwd; echo \"$LD_LIBRARY_PATH\"\n");
    const ChildRun run =
        RunTestProgram(project_, "T", "VC10", BuildTarget::DebugDll, std::chrono::seconds(30));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string ownFolder = folder_.Path() + "/VC10/DebugDll";
    // The working folder is the project folder without its trailing "/".
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), folder_.Path());
    // The second line must begin with the program's own folder, so that its libraries are found
    // first.
    EXPECT_EQ(run.output.find(ownFolder, run.output.find('\n')), run.output.find('\n') + 1)
        << run.output;
}

// A project whose folder's name holds a backslash, beside a folder that the name would be with the
// backslash taken as a separator: the test program, its working folder, its library folders and
// msbuild's folder are all the project's own, never the other folder's.
TEST_F(TestProgramRun, AProjectFolderWithABackslashIsItsOwnNotAnother) {
    QN::testing::TempSettings settings;
    // The folder name holds a literal backslash.
    project_.directory = folder_ / "bs\\x/";
    // Two scripts: one in the real folder "bs\x" and one in "bs/x", where the name would lead if
    // the backslash were read as a separator. Each says whose it is.
    for (const auto& [at, whose] : {std::pair{"bs\\x", "own"}, std::pair{"bs/x", "other"}}) {
        const std::string program = folder_.Write(
            std::string(at) + "/VC10/DebugDll/T.exe",
            std::string("#!/bin/sh\necho ") + whose + "; pwd; echo \"$LD_LIBRARY_PATH\"\n");
        chmod(program.c_str(), 0755);
    }
    EXPECT_EQ(TestProgramPath(project_, "T", "VC10", BuildTarget::DebugDll),
              folder_ / "bs\\x/VC10/DebugDll/T.exe");
    const ChildRun run =
        RunTestProgram(project_, "T", "VC10", BuildTarget::DebugDll, std::chrono::seconds(30));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // "own", then the backslash folder as the working folder, then a library path that starts with
    // the program's folder and goes on after a ":".
    const std::string expected = "own\n" + folder_ / "bs\\x\n" + folder_ / "bs\\x/VC10/DebugDll:";
    EXPECT_EQ(run.output.rfind(expected, 0), 0u) << run.output;
    EXPECT_EQ(MsbuildCommand(project_, CompilerKind::VisualCpp2010, {}).directory,
              folder_ / "bs\\x");
}

TEST_F(TestProgramRun, EndingLinesTellFinishedTimedOutOrNotStarted) {
    // Debug exits with code 2; Release sleeps 60 s against a 300 ms limit, so it times out.
    Program(BuildTarget::Debug, "exit 2\n");
    Program(BuildTarget::Release, "sleep 60\n");
    const std::string finished = TestProgramName("T", BuildTarget::Debug);
    // The displayed name uses a backslash and the configuration folder.
    EXPECT_EQ(finished, "Debug\\T.exe");
    // A code other than 0 keeps FINISHED and says so beneath it.
    EXPECT_EQ(TestRunEnding(finished, "p",
                            RunTestProgram(project_, "T", "VC10", BuildTarget::Debug,
                                           std::chrono::seconds(30))),
              (std::vector<std::string>{"Debug\\T.exe : \tFINISHED", "*** Exit code 2 ***"}));
    EXPECT_EQ(TestRunEnding("Release\\T.exe", "p",
                            RunTestProgram(project_, "T", "VC10", BuildTarget::Release,
                                           std::chrono::milliseconds(300))),
              (std::vector<std::string>{"Release\\T.exe : \t*** TIMEOUT ***",
                                        "Terminating process...", "Process ended by SIGTERM"}));
    // No script was written for ReleaseDll, so the run never starts and the only line names that
    // path.
    const std::string missing = TestProgramPath(project_, "T", "VC10", BuildTarget::ReleaseDll);
    EXPECT_EQ(TestRunEnding("ReleaseDll\\T.exe", missing,
                            RunTestProgram(project_, "T", "VC10", BuildTarget::ReleaseDll,
                                           std::chrono::seconds(30))),
              std::vector<std::string>{"*** Process " + missing + " failed to start ***"});
}

TEST_F(TestProgramRun, EndingLinesOfACrashAndACancel) {
    // The shell sends itself SIGSEGV, which is reported as signal 11.
    Program(BuildTarget::Debug, "kill -SEGV $$\n");
    EXPECT_EQ(
        TestRunEnding(
            "Debug\\T.exe", "p",
            RunTestProgram(project_, "T", "VC10", BuildTarget::Debug, std::chrono::seconds(30))),
        (std::vector<std::string>{"Debug\\T.exe : \tFINISHED", "*** Killed by signal 11 ***"}));
    // Stopped but not timed out is a cancel, and its ending also says how SIGTERM was taken.
    QN::util::ChildRun stopped;
    stopped.started = stopped.stopped = true;
    stopped.termSignal = SIGTERM;
    EXPECT_EQ(TestRunEnding("Debug\\T.exe", "p", stopped),
              (std::vector<std::string>{"*** Cancelled by user ***", "Terminating process...",
                                        "Process ended by SIGTERM"}));
    QN::util::ChildRun fine;
    fine.started = true;
    fine.exitCode = 0;
    // A clean exit with code 0 has no failure line.
    EXPECT_EQ(FailureLine(fine), "");
}

// A program that writes without end after SIGTERM is killed at the cap on writing (here made
// short), and the last line says that it was still writing then, not that it sat for the grace.
TEST_F(TestProgramRun, AProgramStillWritingAtTheCapIsSaidToBeWriting) {
    // The script writes "ready", then waits; its TERM trap loops forever printing "w", so it keeps
    // writing after SIGTERM.
    Program(BuildTarget::Debug,
            "trap 'while :; do echo w; sleep 0.01; done' TERM\necho ready\n"
            "while :; do sleep 1; done\n");
    std::string output;
    QN::util::RunWatch watch;
    watch.output = [&output](const char* data, std::size_t size) { output.append(data, size); };
    // The stop request fires once "ready" has been seen, so the run is stopped by request and not
    // by the ten-minute limit.
    watch.stop = [&output] { return output.find("ready\n") != std::string::npos; };
    // With a one-second cap on writing, the endless writer is killed with SIGKILL soon after
    // SIGTERM.
    watch.writingGraceCap = std::chrono::seconds(1);
    const ChildRun run =
        RunTestProgram(project_, "T", "VC10", BuildTarget::Debug, std::chrono::minutes(10), watch);
    ASSERT_TRUE(run.stopped);
    EXPECT_TRUE(run.killedWriting);
    const std::string line = EndingLine(run);
    EXPECT_EQ(line.rfind("*** Process killed by SIGKILL: still writing ", 0), 0u) << line;
    // The exact number of seconds depends on timing, so only the start and end of the line are
    // checked.
    EXPECT_NE(line.find(" s after SIGTERM ***"), std::string::npos) << line;
}

// After a time-out or a Cancel: how the program took its SIGTERM, and what it was doing when
// SIGKILL came.
TEST(EndingLine, SaysWhichSignalEndedTheProgram) {
    using std::chrono::milliseconds;
    const struct {
        std::optional<int> exitCode;
        std::optional<int> termSignal;
        bool killed;
        bool wrote;
        bool killedWriting;
        milliseconds killedAfter;
        std::string line;
    } rows[] = {
        {std::nullopt, SIGTERM, false, false, false, milliseconds(0), "Process ended by SIGTERM"},
        {0, std::nullopt, false, true, false, milliseconds(0),
         "Process exited with code 0 after SIGTERM"},
        {std::nullopt, SIGSEGV, false, false, false, milliseconds(0),
         "*** Process ended by signal 11 after SIGTERM ***"},
        {std::nullopt, SIGKILL, true, false, false, milliseconds(5020),
         "*** Process killed by SIGKILL: still running 5 s after SIGTERM ***"},
        {std::nullopt, SIGKILL, true, true, false, milliseconds(65400),
         "*** Process killed by SIGKILL: still running 65 s after SIGTERM, 5 s after its last "
         "write ***"},
        {std::nullopt, SIGKILL, true, true, true, milliseconds(300010),
         "*** Process killed by SIGKILL: still writing 300 s after SIGTERM ***"},
    };
    for (const auto& row : rows) {
        QN::util::ChildRun run;
        // Every row is a timed-out run; only how the program ended changes.
        run.started = run.timedOut = true;
        run.exitCode = row.exitCode;
        run.termSignal = row.termSignal;
        run.killed = row.killed;
        run.wroteWhileEnding = row.wrote;
        run.killedWriting = row.killedWriting;
        // killedAfter is shown in whole seconds, rounded down: 5020 ms gives 5 s and 300010 ms
        // gives 300 s.
        run.killedAfter = row.killedAfter;
        EXPECT_EQ(EndingLine(run), row.line);
    }
}

// While the ended program has its grace: what it has written, in a unit that suits the amount.
TEST(EndingWritesLine, SaysWhatTheProgramWroteSinceSigterm) {
    const struct {
        long long sinceTerm;
        unsigned long long written;
        std::string line;
    } rows[] = {
        {2400, 0, "Waiting for the process to end: 2 s after SIGTERM"},
        {500, 800, "The process is writing its files: 800 bytes in 0 s after SIGTERM"},
        {3000, 5u << 10, "The process is writing its files: 5 KB in 3 s after SIGTERM"},
        {64000, 2048ULL << 20, "The process is writing its files: 2048 MB in 64 s after SIGTERM"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(EndingWritesLine(std::chrono::milliseconds(row.sinceTerm), row.written),
                  row.line);
}

TEST(MsbuildCommand, BuildToolFolderFirstAndBdsForCppBuilder) {
    // Registry values go to a temporary settings store and disappear with it.
    QN::testing::TempSettings settings;
    QN::testing::TempFolder folder;
    const std::string tools = folder / "tools";
    const std::string program = folder.Write("tools/msbuild", "#!/bin/sh\n");
    chmod(program.c_str(), 0755);
    // All three tools versions point at the same folder; the trailing "/" does not appear in PATH.
    for (const char* version : {"2.0", "3.5", "4.0"})
        ASSERT_TRUE(QN::util::WriteRegistryValue(
            std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\") +
                version + "\\MSBuildToolsPath",
            tools + "/", true));
    ASSERT_TRUE(QN::util::WriteRegistryValue(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\CodeGear\\BDS\\6.0\\RootDir", "C:\\CodeGear\\", true));
    Project project;
    project.directory = folder.Path() + "/";
    QN::testing::ScopedEnvironment environment;
    // The designer's PATH is pinned so that the command's PATH can be compared exactly.
    environment.Set("PATH", "/usr/bin:/bin");

    ChildCommand command = MsbuildCommand(project, CompilerKind::VisualCpp2010, {"demo.vcxproj"});
    EXPECT_EQ(command.arguments, (std::vector<std::string>{program, "demo.vcxproj"}));
    EXPECT_EQ(command.directory, folder.Path());
    EXPECT_EQ(command.environment["PATH"], tools + ":/usr/bin:/bin");
    EXPECT_EQ(command.environment.count("BDS"), 0u);
    // Built afresh each time from the designer's own: nothing accumulates.
    EXPECT_EQ(MsbuildCommand(project, CompilerKind::VisualCpp2010, {}).environment["PATH"],
              tools + ":/usr/bin:/bin");
    // The command gets its own environment; the designer's PATH is unchanged.
    EXPECT_EQ(getenv("PATH"), std::string("/usr/bin:/bin"));
    EXPECT_EQ(MsbuildCommand(project, CompilerKind::CodeGear2009, {}).environment["BDS"],
              "C:\\CodeGear");

    // No build-tool folder: no empty entry in PATH, and no msbuild to run.
    ASSERT_TRUE(QN::util::WriteRegistryValue(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSBuild\\ToolsVersions\\2.0\\MSBuildToolsPath",
        "", true));
    command = MsbuildCommand(project, CompilerKind::VisualCpp2010, {});
    EXPECT_EQ(command.environment["PATH"], "/usr/bin:/bin");
    // With no tools folder the program slot is empty rather than a guess found on PATH.
    EXPECT_EQ(command.arguments.front(), "");
}

TEST(FindProgram, OnlyExecutableFilesInRealFolders) {
    QN::testing::TempFolder dir;
    const std::string program = dir.Write("bin/msbuild", "#!/bin/sh\n");
    chmod(program.c_str(), 0755);
    dir.Write("plain/msbuild", "not executable");
    // The non-executable msbuild in the first folder is passed over for the executable one in the
    // next.
    EXPECT_EQ(FindProgram("msbuild", dir / "plain" + ":" + dir / "bin"), program);
    EXPECT_EQ(FindProgram("msbuild", dir / "plain"), "");
    // Empty PATH entries are skipped, not read as the current folder, so "::" and "" find nothing.
    EXPECT_EQ(FindProgram("msbuild", "::"), "");
    EXPECT_EQ(FindProgram("msbuild", ""), "");
}
