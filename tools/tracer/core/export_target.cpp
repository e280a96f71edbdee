#include "tools/tracer/core/export_target.h"

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <system_error>

namespace QN::tracer {

namespace {

using platform::FileNameOf;
using platform::FolderOf;

// The folder the system lists this process's descriptors in, by whichever name it was reached:
// /proc/PID/fd (also /proc/self/fd and /dev/fd) or a thread's /proc/PID/task/TID/fd.
bool IsOwnDescriptorFolder(const std::string& folder) {
    std::unique_ptr<char, decltype(&::free)> real(
        ::realpath(folder.empty() ? "." : folder.c_str(), nullptr), &::free);
    if (!real) return false;
    const std::string path = real.get();
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (path == own + "/fd") return true;
    const std::string task = own + "/task/";
    return path.rfind(task, 0) == 0 && path.size() > task.size() + 3 &&
           path.compare(path.size() - 3, 3, "/fd") == 0;
}

std::optional<int> DescriptorNumber(const std::string& name) {
    if (name.empty() || name.size() > 9) return std::nullopt;
    for (const char c : name)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(name);
}

std::string Reason(int error) { return std::generic_category().message(error); }

// The temporary file of the export under way, where a signal handler can read it: a handler may
// call unlink but may not touch a std::string being changed.
char pendingTemporary[PATH_MAX + 1];
std::atomic<bool> temporaryPending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The signals that end a program and that a user, a shell or a batch system sends (a time limit,
// a file size limit): each would otherwise leave the temporary file behind for good.
constexpr int kCleanedSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                   SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ};

// While one thread makes the temporary file and notes it, a signal that another thread takes
// (a window's) is held here and taken up once the note is made (EndHolding).
std::atomic<bool> holding{false};
std::atomic<int> heldSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void RemoveAndRaise(int signal) {
    if (temporaryPending.load()) ::unlink(pendingTemporary);
    // The handler was reset to the default on entry (SA_RESETHAND): sent again, the signal ends
    // the process once it is unblocked, so the parent sees that signal.
    ::raise(signal);
}

void RemoveTemporaryAndEnd(int signal) {
    const int saved = errno;
    heldSignal.store(signal);
    // Either this sees the holding ended or EndHolding sees the signal held (both may; a second
    // unlink finds nothing, a second raise changes nothing).
    if (!holding.load()) {
        heldSignal.store(0);
        RemoveAndRaise(signal);
    }
    errno = saved;
}

void EndHolding() {
    holding.store(false);
    if (const int signal = heldSignal.exchange(0); signal != 0) RemoveAndRaise(signal);
}

// The cleaned signals held back while the temporary file is made and noted, so that none comes
// between its creation and the note that lets the handler remove it.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanedSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_{};
};

std::string WriteReplacement(const std::string& target,
                             const std::function<void(ExportWriter&)>& write) {
    // The file layer refuses a file the user may not write, as a shell's redirect or cp would.
    platform::RemoveLeftTemporariesOf(target);
    platform::FileReplacement file;
    if (!SpecialFileKind(target).empty()) {
        // Written into directly, without a temporary file to remove; and the open of a FIFO waits
        // for its reader, which must not keep the signals that end the wait from coming through.
        if (!file.Open(target, std::nullopt, platform::WriteInto::AlsoStreams))
            return platform::WriteFailureText(target);
    } else {
        holding.store(true);
        {
            const HeldSignals held;
            if (!file.Open(target)) {
                const std::string failure = platform::WriteFailureText(target);
                EndHolding();
                return failure;
            }
            const std::string& temporary = file.TemporaryPath();
            if (!temporary.empty() && temporary.size() < sizeof pendingTemporary) {
                std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
                temporaryPending.store(true);
            }
        }
        EndHolding();
    }
    FileExportWriter writer(file);
    write(writer);
    const bool written = writer.Flush() && file.Commit();
    temporaryPending.store(false);
    return written ? std::string() : platform::WriteFailureText(target);
}

}  // namespace

std::optional<int> OwnDescriptorOf(const std::string& path) {
    const std::optional<std::vector<std::string>> chain = platform::LinkChain(path);
    if (!chain) return std::nullopt;
    for (const std::string& at : *chain) {
        const std::optional<int> number = DescriptorNumber(FileNameOf(at));
        if (number && IsOwnDescriptorFolder(FolderOf(at))) return number;
    }
    return std::nullopt;
}

std::string SpecialFileKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    switch (info.st_mode & S_IFMT) {
        case S_IFREG: return {};
        case S_IFDIR: return "a folder";
        case S_IFIFO: return "a FIFO";
        case S_IFSOCK: return "a socket";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        default: return "not a regular file";
    }
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

namespace {

bool IsTraceIdentity(std::optional<FileIdentity> output, const std::string& traceFile,
                     std::optional<FileIdentity> read) {
    return output && (output == read || output == IdentityOf(traceFile));
}

}  // namespace

bool IsTheTraceFile(const std::string& path, const std::string& traceFile,
                    std::optional<FileIdentity> read) {
    return IsTraceIdentity(IdentityOf(path), traceFile, read);
}

std::string WriteExport(const std::string& target, const std::string& traceFile, std::ostream& out,
                        const std::function<void(ExportWriter&)>& write) {
    return WriteExport(target, traceFile, IdentityOf(traceFile), out, write);
}

std::string WriteExport(const std::string& target, const std::string& traceFile,
                        std::optional<FileIdentity> trace, std::ostream& out,
                        const std::function<void(ExportWriter&)>& write) {
    const bool standardOutput = target == "-";
    const std::optional<int> descriptor =
        standardOutput ? std::optional<int>(STDOUT_FILENO) : OwnDescriptorOf(target);
    std::optional<FileIdentity> output;
    if (struct stat info{}; descriptor && ::fstat(*descriptor, &info) == 0)
        output = FileIdentity{info.st_dev, info.st_ino};
    else if (!descriptor) output = IdentityOf(target);
    if (IsTraceIdentity(output, traceFile, trace))
        return (standardOutput ? std::string("the standard output") : target) +
               " is the trace file " + traceFile + ": it is not written over";
    if (standardOutput) {
        StreamExportWriter writer(out);
        write(writer);
        if (writer.Flush() && out.flush()) return {};
        return "cannot write the standard output" +
               (writer.Error() != 0 ? ": " + Reason(writer.Error()) : std::string());
    }
    if (descriptor) {
        DescriptorExportWriter writer(*descriptor);
        write(writer);
        if (writer.Flush()) return {};
        return "Failed to write " + target + ": " + Reason(writer.Error());
    }
    return WriteReplacement(target, write);
}

void RemoveUnfinishedExportOnSignals() {
    for (const int signal : kCleanedSignals) {
        struct sigaction before {};
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace QN::tracer
