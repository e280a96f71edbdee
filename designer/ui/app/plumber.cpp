#include "designer/ui/app/plumber.h"

#include "platform/ui_hooks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace QN {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the window goes without its event loop while a child is quiet.
constexpr int kQuietMilliseconds = 50;

long long Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A child that ends before it read all of its input must not take the designer with it: the
// write then fails with EPIPE instead of raising SIGPIPE. The signal is blocked on this thread
// for the run and any that became pending is taken back before the old mask returns.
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

// Appends bytes, showing each NUL as a visible mark rather than cutting the text there.
void AppendShowingNul(std::string& to, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\0') to += TPlumber::kNulMark;
        else to += bytes[i];
    }
}

}  // namespace

TPlumber::TPlumber(std::vector<std::string> command, std::string directory, std::string input,
                   std::string* output, int bufferSize)
    : command_(std::move(command)),
      directory_(std::move(directory)),
      input_(std::move(input)),
      output_(output),
      bufferSize_(std::max(bufferSize, 1)) {}

void TPlumber::SetEnvironment(util::Environment environment) { environment_ = std::move(environment); }
void TPlumber::SetTimeout(int milliseconds) { timeout_ = std::max(milliseconds, 0); }
void TPlumber::SetStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }
void TPlumber::SetStep(int intervalMilliseconds, std::function<void(long long)> step) {
    stepInterval_ = std::max(intervalMilliseconds, 1);
    step_ = std::move(step);
}
void TPlumber::SetChunkHandler(std::function<void(const std::string&)> handler) {
    chunkHandler_ = std::move(handler);
}

int TPlumber::Run() noexcept {
    started_ = timedOut_ = stopped_ = false;
    termSignal_.reset();
    elapsed_ = 0;
    try {
        SigpipeBlock sigpipe;
        util::Process child = util::StartProcess(command_, directory_,
                                                 environment_ ? &*environment_ : nullptr,
                                                 util::StandardStreams::Redirected);
        if (!child.Started()) return -1;
        started_ = true;
        return Drive(child);
    } catch (...) {
        // Out of memory for the output, or a throwing hook: the child dies with its handle's
        // kill below, and the caller learns only that the run failed.
        return -1;
    }
}

// One loop serves writing the input, reading the output, the time-out, the stop check and the
// steps, and it ends only once the child is reaped: a child that closed its output but still
// runs is waited for with the window alive.
int TPlumber::Drive(util::Process& child) {
    struct KillOnThrow {
        util::Process& child;
        ~KillOnThrow() {
            if (!child.ExitCode()) child.Kill();
        }
    } guard{child};

    const auto start = Clock::now();
    if (output_) output_->clear();
    std::size_t written = 0;
    if (input_.empty()) child.CloseInput();
    else fcntl(child.InputFd(), F_SETFL, fcntl(child.InputFd(), F_GETFL) | O_NONBLOCK);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize_));
    bool outputOpen = true;
    long long nextStep = stepInterval_;

    auto readChunk = [&]() -> bool {  // false at the end of the output
        const ssize_t n = read(child.OutputFd(), buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        if (n <= 0) return false;
        std::string chunk;
        AppendShowingNul(chunk, buffer.data(), static_cast<std::size_t>(n));
        if (output_) *output_ += chunk;
        if (chunkHandler_) chunkHandler_(chunk);
        return true;
    };

    for (;;) {
        if (stop_ && stop_()) {
            stopped_ = true;
            child.Kill();
            break;
        }
        const long long elapsed = Since(start);
        if (timeout_ > 0 && elapsed >= timeout_) {
            timedOut_ = true;
            child.Kill();
            break;
        }
        if (step_ && elapsed >= nextStep) {
            step_(elapsed);
            while (nextStep <= elapsed) nextStep += stepInterval_;
        }
        long long wait = kQuietMilliseconds;
        if (timeout_ > 0) wait = std::min(wait, timeout_ - elapsed);
        if (step_) wait = std::min(wait, nextStep - elapsed);
        wait = std::max(wait, 0LL);

        if (!outputOpen) {
            if (child.WaitFor(static_cast<int>(wait))) break;
            platform::ProcessMessages();
            continue;
        }

        pollfd fds[2] = {{child.OutputFd(), POLLIN, 0}, {child.InputFd(), POLLOUT, 0}};
        const bool writing = written < input_.size() && child.InputFd() >= 0;
        const int ready = poll(fds, writing ? 2 : 1, static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) throw errno;
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(child.InputFd(), input_.data() + written, input_.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A child that stopped reading gets no more; either way it learns the input ended.
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = input_.size();
            if (written == input_.size()) child.CloseInput();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            outputOpen = readChunk();
            platform::ProcessMessages();
            continue;
        }
        if (child.WaitFor(0)) {
            // Ended, yet someone it started may still hold the pipe: take what is there, then
            // stop listening rather than wait for a stranger.
            pollfd left{child.OutputFd(), POLLIN, 0};
            while (poll(&left, 1, 0) > 0 && readChunk()) {
            }
            break;
        }
        platform::ProcessMessages();
    }
    elapsed_ = Since(start);
    termSignal_ = child.TermSignal();
    return child.ExitCode().value_or(-1);
}

}  // namespace QN
