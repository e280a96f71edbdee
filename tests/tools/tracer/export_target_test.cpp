// Where an export goes when the user names it from a shell: never over the trace itself or a file
// its owner made read-only, through the process's own descriptors as "-" goes, and no leftover
// when the export is interrupted. Each case runs the real program as a user runs it, through a
// shell with its redirections, or as a child that a real signal interrupts.

#include "platform/atomic_file.h"
#include "support/temp_folder.h"
#include "trace_file_fixture.h"
#include "util/process.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

namespace QN::tracer {
namespace {

#ifdef ORN_TRACER_PROGRAM

namespace fs = std::filesystem;

// A cap on how long a broken program may hang the suite, not a verdict.
constexpr std::chrono::seconds kHangCap{60};

// The script run by sh in folder, with $T the tracer program; what it wrote on its own output and
// error streams, and how it ended.
util::ChildRun Shell(const testing::TempFolder& folder, const std::string& script) {
    return util::RunToEnd(
        {"/bin/sh", "-c", "T='" + std::string(ORN_TRACER_PROGRAM) + "'; " + script}, folder.Path(),
        nullptr, kHangCap);
}

std::string Golden(const std::string& name) {
    return testing::ReadFileBytes(std::string(ORN_TEST_DATA_DIR) + "/tracer/" + name);
}

bool HasTemporaryFile(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (platform::IsTemporaryFileName(entry.path().filename().string())) return true;
    return false;
}

class ExportTarget : public ::testing::Test {
protected:
    testing::TempFolder folder_;
    const std::string trace_ =
        folder_.Write("t.trace", testing::TraceFileBytes(testing::SmallTraces()));
    const std::string traceBytes_ = folder_.Read("t.trace");
};

// The trace file is never the output, by whatever name the output reaches it: the command fails
// in one line and the trace stays as it was.
TEST_F(ExportTarget, TheTraceFileItselfIsRefused) {
    fs::create_symlink("t.trace", folder_ / "link.trace");
    fs::create_hard_link(trace_, folder_ / "hard.trace");
    const char* const scripts[] = {
        "\"$T\" --csv t.trace t.trace",
        "\"$T\" --dump t.trace t.trace",
        "\"$T\" --vcd ./t.trace t.trace",
        "\"$T\" --csv link.trace t.trace",
        "\"$T\" --csv t.trace link.trace",
        "\"$T\" --dump hard.trace t.trace",
        "\"$T\" --csv - t.trace >> t.trace",
        "\"$T\" --dump t.trace >> t.trace",
        "\"$T\" --csv /dev/stdout t.trace >> t.trace",
        "\"$T\" --csv /dev/fd/3 t.trace 3>> t.trace",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        folder_.Write("t.trace", traceBytes_);
        const util::ChildRun run = Shell(folder_, script);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.output.rfind("tracer: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("is the trace file"), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(folder_.Read("t.trace"), traceBytes_);
        EXPECT_TRUE(fs::is_symlink(folder_ / "link.trace"));
    }
    EXPECT_FALSE(HasTemporaryFile(folder_.Path()));
}

// A name of one of the process's own descriptors is written through that descriptor, as "-" is:
// appended where the shell opened it to append, into a pipe where it is one; never replaced.
TEST_F(ExportTarget, ADescriptorsNameIsWrittenThroughTheDescriptor) {
    fs::create_symlink("/dev/stdout", folder_ / "out-link");
    const struct {
        const char* script;  // appends the export of t.trace to app.log
        const char* form;
        const char* golden;
    } rows[] = {
        {"\"$T\" --csv /dev/stdout t.trace >> app.log", "csv", "small.csv"},
        {"\"$T\" --vcd /dev/stderr t.trace 2>> app.log", "vcd", "small.vcd"},
        {"\"$T\" --dump /dev/fd/1 t.trace >> app.log", "dump", "small.dump"},
        {"\"$T\" --csv /dev/fd/4 t.trace 4>> app.log", "csv", "small.csv"},
        {"\"$T\" --csv /proc/self/fd/1 t.trace >> app.log", "csv", "small.csv"},
        {"\"$T\" --dump out-link t.trace >> app.log", "dump", "small.dump"},
        {"\"$T\" --csv /dev/stdout t.trace | cat >> app.log", "csv", "small.csv"},
        {"\"$T\" --vcd /dev/stderr t.trace 2>&1 | cat >> app.log", "vcd", "small.vcd"},
        {"\"$T\" --csv - t.trace >> app.log", "csv", "small.csv"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        folder_.Write("app.log", "earlier lines\n");
        const util::ChildRun run = Shell(folder_, row.script);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(folder_.Read("app.log"), "earlier lines\n" + Golden(row.golden)) << row.form;
        EXPECT_TRUE(fs::is_symlink(folder_ / "out-link"));
        EXPECT_FALSE(HasTemporaryFile(folder_.Path()));
    }
    // A descriptor that is not open is no file to make.
    const util::ChildRun closed = Shell(folder_, "\"$T\" --csv /dev/fd/7 t.trace 7>&-");
    EXPECT_EQ(closed.exitCode, 1) << closed.output;
    EXPECT_EQ(closed.output, "tracer: Failed to write /dev/fd/7: Bad file descriptor\n");
}

// A device that takes nothing behind the standard output: the line says why.
TEST_F(ExportTarget, AFullStandardOutputSaysWhy) {
    const struct {
        const char* script;
        const char* says;
    } rows[] = {
        {"\"$T\" --csv - t.trace > /dev/full",
         "tracer: cannot write the standard output: No space left on device\n"},
        {"\"$T\" --dump t.trace > /dev/full",
         "tracer: cannot write the standard output: No space left on device\n"},
        {"\"$T\" --vcd /dev/stdout t.trace > /dev/full",
         "tracer: Failed to write /dev/stdout: No space left on device\n"},
    };
    for (const auto& row : rows) {
        const util::ChildRun run = Shell(folder_, row.script);
        EXPECT_EQ(run.exitCode, 1) << row.script;
        EXPECT_EQ(run.output, row.says) << row.script;
    }
}

// The user a read-only file means something to: this one, or nobody where this one is root (who
// may write anything, so that cp and a redirect would replace the file too). Nothing when root
// cannot become another user here.
std::optional<std::string> OrdinaryUserPrefix(const testing::TempFolder& folder) {
    if (geteuid() != 0) return std::string();
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
        if (lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return std::nullopt;
    if (chown(folder.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return std::nullopt;
    return "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
           " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
}

// A read-only file in a folder the user may write is refused as cp and a shell's redirect refuse
// it, naming the file: the rename that replaces a file would otherwise ignore its mode.
TEST_F(ExportTarget, AReadOnlyFileIsRefused) {
    folder_.Write("kept.csv", "kept\n");
    fs::create_symlink("kept.csv", folder_ / "kept-link.csv");
    const std::optional<std::string> as = OrdinaryUserPrefix(folder_);
    if (!as) GTEST_SKIP() << "running as root without a way to become an ordinary user";
    ASSERT_EQ(chmod((folder_ / "kept.csv").c_str(), 0444), 0);
    // The program must be reachable by that user, or the refusal would prove nothing.
    const util::ChildRun help = Shell(folder_, *as + "\"$T\" --help");
    if (help.exitCode != 0) GTEST_SKIP() << "the program cannot run as nobody: " << help.output;
    for (const char* name : {"kept.csv", "kept-link.csv"}) {
        for (const char* form : {"--csv", "--dump", "--vcd"}) {
            SCOPED_TRACE(std::string(form) + " " + name);
            const util::ChildRun run =
                Shell(folder_, *as + "\"$T\" " + form + " " + name + " t.trace");
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_EQ(run.output,
                      "tracer: Failed to write " + std::string(name) + ": Permission denied\n");
            EXPECT_EQ(folder_.Read("kept.csv"), "kept\n");
            struct stat info {};
            ASSERT_EQ(stat((folder_ / "kept.csv").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0444u);
            EXPECT_FALSE(HasTemporaryFile(folder_.Path()));
        }
    }
}

// The signals that end a program which a user, a shell or a batch system sends.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                  SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ};

// SIGQUIT and SIGXFSZ would leave a core file of each child beside the test's files.
class NoCoreFiles {
public:
    NoCoreFiles() {
        getrlimit(RLIMIT_CORE, &before_);
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &none);
    }
    ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &before_); }
    NoCoreFiles(const NoCoreFiles&) = delete;
    NoCoreFiles& operator=(const NoCoreFiles&) = delete;

private:
    rlimit before_{};
};

// The number of the system call the process waits in; none while it runs or where the system
// does not tell.
std::optional<long> WaitingInCall(pid_t pid) {
    std::istringstream in(testing::ReadFileBytes("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    if (!(in >> number)) return std::nullopt;
    return number;
}

// A trace whose dump takes long enough to be caught while it is written.
std::string WriteBigTrace(testing::TempFolder& folder) {
    testing::TraceTable table;
    for (int k = 0; k < 4; ++k) {
        util::TraceSamples& samples = table["m.net" + std::to_string(k)];
        for (std::uint32_t i = 0; i < 400000; ++i) samples.emplace_back(i * 3 + k, i % 97 * 0.5);
    }
    return folder.Write("big.trace", testing::TraceFileBytes(table));
}

// Runs `tracer --dump folder/out.dump big` and sends it the signal while its temporary file is
// there (stopped once the file is seen, so that the signal surely comes while it is under way);
// the ended child, or one that never was caught under way in 20 tries (not Started()).
util::Process InterruptWhileWriting(const testing::TempFolder& folder, const std::string& big,
                                    int signal) {
    // An export that ends before it is seen is started again; one that is caught decides.
    for (int attempt = 0; attempt < 20; ++attempt) {
        util::Process child = util::StartProcess(
            {ORN_TRACER_PROGRAM, "--dump", folder / "out.dump", big}, folder.Path());
        EXPECT_TRUE(child.Started());
        if (!child.Started()) break;
        const auto end = std::chrono::steady_clock::now() + kHangCap;
        bool ended = false;
        while (!(ended = child.WaitFor(1)) && !HasTemporaryFile(folder.Path())) {
            // Only a hung export reaches the cap: it neither ended nor began its file.
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the export hangs: it neither ended nor made its temporary file";
                kill(child.Id(), SIGKILL);
                child.WaitFor(-1);
                return {};
            }
        }
        if (ended) continue;
        kill(child.Id(), SIGSTOP);
        // Stopped before its rename, or after it: only the first is an interrupted export.
        if (!HasTemporaryFile(folder.Path())) {
            kill(child.Id(), SIGCONT);
            child.WaitFor(-1);
            continue;
        }
        kill(child.Id(), signal);
        kill(child.Id(), SIGCONT);
        if (!child.WaitFor(static_cast<int>(kHangCap.count() * 1000))) {
            ADD_FAILURE() << "the signal did not end the export";
            kill(child.Id(), SIGKILL);
            child.WaitFor(-1);
        }
        return child;
    }
    return {};
}

// Interrupted while it writes its temporary file, an export removes it and ends by the signal;
// the file it was to replace keeps its old content.
TEST_F(ExportTarget, AnInterruptedExportLeavesNoTemporaryFile) {
    const std::string big = WriteBigTrace(folder_);
    const NoCoreFiles noCores;
    for (const int signal : kEndingSignals) {
        SCOPED_TRACE(strsignal(signal));
        folder_.Write("out.dump", "old\n");
        const util::Process child = InterruptWhileWriting(folder_, big, signal);
        ASSERT_TRUE(child.Started()) << "every export ended before it could be interrupted";
        EXPECT_EQ(child.TermSignal(), signal);
        EXPECT_FALSE(HasTemporaryFile(folder_.Path()));
        EXPECT_EQ(folder_.Read("out.dump"), "old\n");
    }
}

// A writer killed outright cannot remove its temporary file; the next export to the same target
// does. Those a writer still holds (its lock on the file), and those of other targets, stay.
TEST_F(ExportTarget, TheNextExportRemovesWhatAKilledOneLeft) {
    const std::string big = WriteBigTrace(folder_);
    folder_.Write("out.dump", "old\n");
    const util::Process child = InterruptWhileWriting(folder_, big, SIGKILL);
    ASSERT_TRUE(child.Started()) << "every export ended before it could be interrupted";
    ASSERT_EQ(child.TermSignal(), SIGKILL);
    ASSERT_TRUE(HasTemporaryFile(folder_.Path()));
    EXPECT_EQ(folder_.Read("out.dump"), "old\n");
    const std::string killedOnes = ".out.dump.~orn-" + std::to_string(child.Id()) + ".";
    // Ours is a writer that runs and holds its file; the other target's was killed as well.
    const std::string running = ".out.dump.~orn-" + std::to_string(getpid()) + ".0.0";
    const std::string other = ".other.dump.~orn-" + std::to_string(child.Id()) + ".0.0";
    folder_.Write(running, "running");
    folder_.Write(other, "other");
    const int held = open((folder_ / running).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const util::ChildRun again = Shell(folder_, "\"$T\" --dump out.dump t.trace");
    close(held);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(folder_.Read("out.dump"), Golden("small.dump"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
        if (platform::IsTemporaryFileName(entry.path().filename().string()))
            left.push_back(entry.path().filename().string());
    std::vector<std::string> kept{running, other};
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept) << killedOnes;
}

// A FIFO that nobody reads: the export waits in its open for a reader, as a shell's redirect
// does, and every signal that ends a program ends it there at once, by that signal, the FIFO
// left as it was.
TEST_F(ExportTarget, AnExportWaitingForAFifosReaderEndsOnASignal) {
    ASSERT_EQ(mkfifo((folder_ / "p").c_str(), 0600), 0);
    const NoCoreFiles noCores;
    for (const int signal : kEndingSignals) {
        SCOPED_TRACE(strsignal(signal));
        util::Process child = util::StartProcess(
            {ORN_TRACER_PROGRAM, "--csv", folder_ / "p", trace_}, folder_.Path());
        ASSERT_TRUE(child.Started());
        // Until the child blocks in the FIFO's open; an export that blocked anywhere else never
        // gets there, and the test's own time-out then says so.
        while (WaitingInCall(child.Id()) != SYS_openat)
            ASSERT_FALSE(child.WaitFor(5)) << "the export ended before it waited for a reader";
        ASSERT_EQ(kill(child.Id(), signal), 0);
        const bool ended = child.WaitFor(static_cast<int>(kHangCap.count() * 1000));
        if (!ended) {
            kill(child.Id(), SIGKILL);
            child.WaitFor(-1);
        }
        EXPECT_TRUE(ended) << "the signal did not end the wait";
        EXPECT_EQ(child.TermSignal(), signal);
        EXPECT_EQ(fs::symlink_status(folder_ / "p").type(), fs::file_type::fifo);
    }
    EXPECT_FALSE(HasTemporaryFile(folder_.Path()));
}

#endif

}  // namespace
}  // namespace QN::tracer
