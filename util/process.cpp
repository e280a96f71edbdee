#include "util/process.h"

#include "platform/file_read.h"
#include "util/strings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

extern char** environ;

namespace QN::util {

namespace {

int StatusToExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};

    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Environment CurrentEnvironment() {
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}

void PrependSearchPath(Environment& environment, const std::string& variable,
                       const std::vector<std::string>& folders) {
    std::vector<std::string> entries;
    for (const auto& folder : folders)
        if (!folder.empty()) entries.push_back(folder);
    // An empty entry would mean the current folder: never add one by accident.
    for (const auto& old : SplitString(environment[variable], ':'))
        if (!old.empty()) entries.push_back(old);
    std::string joined;
    for (const auto& entry : entries) joined += (joined.empty() ? "" : ":") + entry;
    environment[variable] = joined;
}

Process StartProcess(const std::vector<std::string>& arguments, const std::string& directory,
                     const Environment* environment, StandardStreams streams, pid_t group) {
    Process process;
    if (arguments.empty() || arguments[0].empty()) {
        process.startError_ = ENOENT;
        return process;
    }

    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts;
    std::vector<char*> envp;
    if (environment) {
        for (const auto& [name, value] : *environment)
            environmentTexts.push_back(name + "=" + value);
        for (auto& text : environmentTexts) envp.push_back(text.data());
        envp.push_back(nullptr);
    }

    SpawnSetup setup;
    // Its own process group (or the one named), default signal handling and nothing blocked,
    // whatever ours are.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setflags(
        &setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attributes, group);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, directory.c_str());

    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    if (streams == StandardStreams::Redirected) {
        if (pipe2(inputPipe, O_CLOEXEC) != 0) {
            process.startError_ = errno;
            return process;
        }
        if (pipe2(outputPipe, O_CLOEXEC) != 0) {
            process.startError_ = errno;
            CloseFd(inputPipe[0]);
            CloseFd(inputPipe[1]);
            return process;
        }
        posix_spawn_file_actions_adddup2(&setup.actions, inputPipe[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], STDERR_FILENO);
    } else if (streams == StandardStreams::Null) {
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    }

    pid_t pid = 0;
    char** childEnvironment = environment ? envp.data() : environ;
    const bool searchPath = arguments[0].find('/') == std::string::npos;
    // glibc reports a failed exec here, and reaps the child that failed.
    const int error = searchPath ? posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes,
                                                argv.data(), childEnvironment)
                                 : posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes,
                                               argv.data(), childEnvironment);
    // The child's ends belong to the child alone.
    CloseFd(inputPipe[0]);
    CloseFd(outputPipe[1]);
    if (error != 0) {
        CloseFd(inputPipe[1]);
        CloseFd(outputPipe[0]);
        process.startError_ = error;
        return process;
    }
    process.pid_ = pid;
    process.ownGroup_ = group == 0;
    process.input_ = inputPipe[1];
    process.output_ = outputPipe[0];
    return process;
}

int ReplaceProcess(const std::string& program, char* const argv[]) {
    execv(program.c_str(), argv);
    return errno;
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      startError_(std::exchange(other.startError_, 0)),
      ownGroup_(std::exchange(other.ownGroup_, true)),
      exitCode_(std::exchange(other.exitCode_, std::nullopt)),
      termSignal_(std::exchange(other.termSignal_, std::nullopt)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Reset();
        pid_ = std::exchange(other.pid_, 0);
        startError_ = std::exchange(other.startError_, 0);
        ownGroup_ = std::exchange(other.ownGroup_, true);
        exitCode_ = std::exchange(other.exitCode_, std::nullopt);
        termSignal_ = std::exchange(other.termSignal_, std::nullopt);
        input_ = std::exchange(other.input_, -1);
        output_ = std::exchange(other.output_, -1);
    }
    return *this;
}

Process::~Process() { Reset(); }

void Process::Reset() noexcept {
    CloseFd(input_);
    CloseFd(output_);
    if (pid_ > 0 && !exitCode_ && !WaitFor(0)) {
        // Still running: a child may outlive its handle (a viewer the user keeps open), but it
        // must not stay a zombie once it ends.
        const pid_t pid = pid_;
        try {
            std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        } catch (...) {
            // Without a thread the child is reaped when the designer ends.
        }
    }
    pid_ = 0;
    startError_ = 0;
    ownGroup_ = true;
    exitCode_.reset();
    termSignal_.reset();
}

bool Process::WaitFor(int milliseconds) {
    if (pid_ <= 0) return false;
    if (exitCode_) return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, milliseconds < 0 ? 0 : WNOHANG);
        if (done == pid_) {
            exitCode_ = StatusToExitCode(status);
            if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
            return true;
        }
        if (done < 0 && errno != EINTR) {
            exitCode_ = -1;  // reaped elsewhere: nothing is left to wait for
            return true;
        }
        if (milliseconds >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
        if (done == 0) {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
    }
}

void Process::Kill() {
    if (pid_ <= 0 || exitCode_) return;
    kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
    WaitFor(-1);
}

void Process::SignalGroup(int signal) {
    if (pid_ > 0 && !exitCode_) kill(ownGroup_ ? -pid_ : pid_, signal);
}

bool Process::HasEnded() {
    if (pid_ <= 0 || exitCode_) return true;
    siginfo_t info{};
    // WNOWAIT leaves the child a zombie: its pid, and so its group's number, stay taken.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;
    return info.si_pid == pid_;
}

void Process::CloseInput() { CloseFd(input_); }

namespace {

enum class PipeRead { Data, Nothing, Ended };

// Reads what the pipe holds into buffer (one piece at the most), waiting up to waitMs for
// something to come.
PipeRead ReadAvailable(int fd, int waitMs, std::vector<char>& buffer, ChildRun& run,
                       const RunWatch& watch) {
    if (fd < 0) return PipeRead::Ended;
    pollfd ready{fd, POLLIN, 0};
    const int n = poll(&ready, 1, waitMs);
    if (n <= 0) return n < 0 && errno != EINTR ? PipeRead::Ended : PipeRead::Nothing;
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) return errno == EINTR || errno == EAGAIN ? PipeRead::Nothing : PipeRead::Ended;
    if (got == 0) return PipeRead::Ended;
    if (watch.keepOutput) run.output.append(buffer.data(), static_cast<std::size_t>(got));
    if (watch.output) watch.output(buffer.data(), static_cast<std::size_t>(got));
    return PipeRead::Data;
}

// Reads what the pipe holds at this moment and no more: something that the child started and
// that still writes cannot keep the caller reading.
void DrainAvailable(int fd, std::vector<char>& buffer, ChildRun& run, const RunWatch& watch) {
    int left = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &left) != 0) return;
    while (left > 0) {
        const ssize_t got = read(fd, buffer.data(), std::min(buffer.size(), std::size_t(left)));
        if (got <= 0) return;
        if (watch.keepOutput) run.output.append(buffer.data(), static_cast<std::size_t>(got));
        if (watch.output) watch.output(buffer.data(), static_cast<std::size_t>(got));
        left -= static_cast<int>(got);
    }
}

// What the process has written so far (to files and pipes alike), as the system counts it;
// nothing when the system does not say.
std::optional<unsigned long long> BytesWrittenBy(pid_t pid) {
    // Read whole through the file layer: a stream on /proc throws when the process ends under it.
    const std::optional<std::string> text =
        platform::ReadFileBytes("/proc/" + std::to_string(pid) + "/io");
    if (!text) return std::nullopt;
    std::istringstream io(*text);
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return std::nullopt;
}

// Ends a child that ran too long or was stopped: SIGTERM to its group first, so that it can end
// in order, and SIGKILL when it is still running after the grace. A child that is still writing
// (a test program writing a large trace) keeps its grace while it writes: the SIGKILL comes once
// it has written nothing for the grace, or the watch's writing cap after the SIGTERM. The watch is
// told at once, and while the grace lasts how much the child has written. Its output is read
// meanwhile (it may have much to say while it ends), and the watcher's window stays alive.
// Whatever else of its group is left once it has ended is killed, as a plain kill would have done.
void EndChild(Process& child, bool& outputOpen, std::vector<char>& buffer, ChildRun& run,
              const RunWatch& watch) {
    using namespace std::chrono;
    child.SignalGroup(SIGTERM);
    if (watch.ending) watch.ending(run);
    const auto start = steady_clock::now();
    auto lastWrite = start;
    auto lastTold = start;
    const std::optional<unsigned long long> writtenAtTerm = BytesWrittenBy(child.Id());
    std::optional<unsigned long long> written = writtenAtTerm;
    while (!child.HasEnded()) {
        const auto now = steady_clock::now();
        const std::optional<unsigned long long> writtenNow = BytesWrittenBy(child.Id());
        if (writtenNow && written && *writtenNow != *written) {
            lastWrite = now;
            run.wroteWhileEnding = true;
        }
        if (writtenNow) written = writtenNow;
        const bool quiet = now - lastWrite >= kTerminateGrace;
        if (quiet || now - start >= watch.writingGraceCap) {
            run.killed = true;
            run.killedWriting = !quiet;
            run.killedAfter = duration_cast<milliseconds>(now - start);
            break;
        }
        if (watch.endingWrites && now - lastTold >= milliseconds(500)) {
            lastTold = now;
            watch.endingWrites(duration_cast<milliseconds>(now - start),
                               written && writtenAtTerm ? *written - *writtenAtTerm : 0);
        }
        if (watch.stop) watch.stop();
        if (outputOpen)
            outputOpen = ReadAvailable(child.OutputFd(), 20, buffer, run, watch) != PipeRead::Ended;
        else std::this_thread::sleep_for(milliseconds(20));
    }
    child.SignalGroup(SIGKILL);
    child.WaitFor(-1);
}

// A child that ends before it read all of its input must not take the designer with it: the
// write then fails with EPIPE instead of raising SIGPIPE. The signal is blocked on this thread
// while input is written, and one that became pending is taken back before the old mask returns.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeBlock() {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
};

// Writes what the pipe takes now of the input left; closes the child's input once all is
// written or the child stopped reading.
void WriteAvailable(Process& child, const std::string& input, std::size_t& written) {
    if (child.InputFd() < 0) return;
    if (written < input.size()) {
        const ssize_t n = write(child.InputFd(), input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
    }
    if (written == input.size()) child.CloseInput();
}

}  // namespace

ChildRun RunToEnd(const std::vector<std::string>& arguments, const std::string& directory,
                  const Environment* environment, std::optional<std::chrono::milliseconds> timeOut,
                  const RunWatch& watch, const std::string& input, pid_t group) {
    using namespace std::chrono;
    ChildRun run;
    std::optional<SigpipeBlock> sigpipe;
    if (!input.empty()) sigpipe.emplace();
    Process child =
        StartProcess(arguments, directory, environment, StandardStreams::Redirected, group);
    if (!child.Started()) {
        run.startError = child.StartError();
        return run;
    }
    run.started = true;
    std::size_t written = 0;
    if (!input.empty())
        fcntl(child.InputFd(), F_SETFL, fcntl(child.InputFd(), F_GETFL) | O_NONBLOCK);
    const auto start = steady_clock::now();
    auto lastTold = start;
    bool outputOpen = true;
    std::vector<char> buffer(std::max<std::size_t>(watch.chunk, 1));
    // A watcher that throws leaves no child behind: its group is ended before the error goes on.
    struct EndOnThrow {
        Process& child;
        ~EndOnThrow() {
            if (std::uncaught_exceptions() > 0) child.Kill();
        }
    } endOnThrow{child};
    while (true) {
        if (watch.stop && watch.stop()) {
            run.stopped = true;
            run.runTime = duration_cast<milliseconds>(steady_clock::now() - start);
            EndChild(child, outputOpen, buffer, run, watch);
            break;
        }
        const auto now = steady_clock::now();
        const auto elapsed = duration_cast<milliseconds>(now - start);
        if (timeOut && elapsed >= *timeOut) {
            run.timedOut = true;
            run.runTime = elapsed;
            EndChild(child, outputOpen, buffer, run, watch);
            break;
        }
        if (watch.waiting && now - lastTold >= milliseconds(500)) {
            watch.waiting(elapsed);
            lastTold = now;
        }
        WriteAvailable(child, input, written);
        const int slice = static_cast<int>(
            timeOut ? std::min(milliseconds(100), *timeOut - elapsed).count() : 100);
        // While input is still going out, look back soon to write more.
        const int wait = child.InputFd() >= 0 ? std::min(slice, 10) : slice;
        if (outputOpen) {
            const PipeRead read = ReadAvailable(child.OutputFd(), wait, buffer, run, watch);
            outputOpen = read != PipeRead::Ended;
            if (outputOpen && !child.WaitFor(0)) continue;
            if (outputOpen) {
                // The child has ended but something it started still holds the pipe: take what
                // is there now, without waiting for that straggler.
                DrainAvailable(child.OutputFd(), buffer, run, watch);
                break;
            }
        }
        if (child.WaitFor(wait)) break;
    }
    if (!run.timedOut && !run.stopped)
        run.runTime = duration_cast<milliseconds>(steady_clock::now() - start);
    // What an ended child wrote last may still wait in the pipe.
    if ((run.timedOut || run.stopped) && outputOpen)
        DrainAvailable(child.OutputFd(), buffer, run, watch);
    // A child that a signal ended has no exit code of its own to report, only the signal.
    if (!((run.timedOut || run.stopped) && child.TermSignal())) run.exitCode = child.ExitCode();
    run.termSignal = child.TermSignal();
    return run;
}

}  // namespace QN::util
