#pragma once
// A test case in a child process of its own, with its own time-out: for what ends a process (a
// signal, an exit), what may hang, and what a sanitizer reports only at the process's end. The
// child is forked before the test touches the kernel, while the test's process has one thread, so
// that the child may start the kernel's threads under every sanitizer.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "kernel_test_support.h"

namespace ORN::test {

struct ChildOutcome {
    bool hung = false;  // killed by the test at its time-out
    int status = 0;     // the wait status
    std::string err;    // what the child wrote to standard error

    bool EndedBySignal(int signal) const {
        return !hung && WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }
    bool ExitedWith(int code) const {
        return !hung && WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
    // No sanitizer said anything.
    bool Clean() const {
        return err.find("Sanitizer") == std::string::npos &&
               err.find("runtime error") == std::string::npos;
    }
    std::string Describe() const {
        std::string text = hung ? "hung (killed at the time-out)"
                           : WIFSIGNALED(status)
                               ? "killed by signal " + std::to_string(WTERMSIG(status))
                               : "exit code " + std::to_string(WEXITSTATUS(status));
        return text + "; stderr:\n" + err;
    }
};

// A child started with a body; `ready` is a pipe the body writes one byte to when the test may
// act on it (send a signal), which WaitUntilReady waits for.
class Child {
public:
    // Runs body in a child; the child ends with code 0 when body returns.
    explicit Child(const std::function<void(int readyFd)>& body) {
        int err[2], ready[2];
        if (pipe(err) != 0 || pipe(ready) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(err[1], STDERR_FILENO);
            close(err[0]);
            close(err[1]);
            close(ready[0]);
            body(ready[1]);
            std::fflush(nullptr);
            _exit(0);
        }
        close(err[1]);
        close(ready[1]);
        errFd_ = err[0];
        readyFd_ = ready[0];
        fcntl(errFd_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (errFd_ >= 0) close(errFd_);
        if (readyFd_ >= 0) close(readyFd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }

    // True once the child has said it is ready (up to the hang cap).
    bool WaitUntilReady() {
        pollfd fd{readyFd_, POLLIN, 0};
        const int waited = poll(&fd, 1, static_cast<int>(kHangCap.count() * 1000));
        char byte;
        return waited == 1 && read(readyFd_, &byte, 1) == 1;
    }

    void Send(int signal) { kill(pid_, signal); }

    // Waits for the child's end (up to the hang cap, then kills it).
    ChildOutcome Wait() {
        ChildOutcome outcome;
        const auto end = std::chrono::steady_clock::now() + kHangCap;
        for (;;) {
            Drain(outcome.err);
            const pid_t done = waitpid(pid_, &outcome.status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= end) {
                outcome.hung = true;
                kill(pid_, SIGKILL);
                waitpid(pid_, &outcome.status, 0);
                break;
            }
            pollfd fd{errFd_, POLLIN, 0};
            poll(&fd, 1, 10);
        }
        reaped_ = true;
        Drain(outcome.err);
        return outcome;
    }

private:
    void Drain(std::string& into) {
        char chunk[4096];
        ssize_t n;
        while ((n = read(errFd_, chunk, sizeof chunk)) > 0)
            into.append(chunk, static_cast<std::size_t>(n));
    }

    pid_t pid_ = -1;
    int errFd_ = -1;
    int readyFd_ = -1;
    bool reaped_ = false;
};

// Runs body in a child and waits for its end.
inline ChildOutcome RunInChild(const std::function<void()>& body) {
    Child child([&](int) { body(); });
    return child.Wait();
}

// In the child: tells the test it may act now.
inline void SayReady(int readyFd) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(readyFd, &byte, 1);
}

}  // namespace ORN::test

// In a child: a check whose failure ends the child with code 1 and says what failed on standard
// error, which the test shows.
#define ORN_CHILD_CHECK(condition)                                                             \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::fflush(stderr);                                                               \
            _exit(1);                                                                          \
        }                                                                                      \
    } while (false)
