#include "kernel/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

#include "kernel/os_thread.h"
#include "util/terminate_grace.h"

namespace ORN::imp {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

// Plain lock-free atomics and a descriptor: all the handler touches.
std::atomic<int> gPending{0};
std::atomic<bool>* gAfterStep = nullptr;
int gWakeWrite = -1;
int gWakeRead = -1;                      // the watcher's end, kept to be closed in a forked child
std::atomic<unsigned> gEndClaimedBy{0};  // the OS id of the thread that ends the process
StopSignalWatch gWatch = nullptr;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler needs lock-free flags");

void RestoreDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void OnStopSignal(int signal) {
    int none = 0;
    if (!gPending.compare_exchange_strong(none, signal)) {
        // Asked again while the first is acted on: the user means it.
        RestoreDefault(signal);
        raise(signal);
        return;
    }
    if (gAfterStep) gAfterStep->store(true);
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(gWakeWrite, &byte, 1);
    errno = saved;
}

// A wake with no signal pending is not one: nothing asked the run to end, so the watcher goes on
// waiting rather than end the process by no signal.
void* Watch(void* handed) {
    const int wakeRead = static_cast<int>(reinterpret_cast<std::intptr_t>(handed));
    char byte;
    for (;;) {
        const ssize_t n = read(wakeRead, &byte, 1);
        if (n == 1 && gPending.load() != 0) break;
        if (n == 1 || (n < 0 && errno == EINTR)) continue;
        return nullptr;  // the pipe is gone: nothing to watch
    }
    gWatch(gPending.load());
    ParkUntilTheEnd();
}

// A child forked without exec has no watcher (threads do not survive a fork), and its copy of the
// wake pipe is its parent's: a signal to the child would wake the parent's watcher instead, and
// the child would run on. So the child starts as a program without a simulator: the default
// action of both signals, and no pipe. A signal that reached the child before this ran (its
// handler still ours) is acted on now by that default action.
void ForgetInChild() {
    const int pending = gPending.exchange(0);
    for (int signal : kStopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == &OnStopSignal)
            RestoreDefault(signal);
    }
    if (gWakeWrite >= 0) close(gWakeWrite);
    if (gWakeRead >= 0) close(gWakeRead);
    gWakeWrite = gWakeRead = -1;
    if (pending != 0) raise(pending);
}

bool StartWatcher() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // The watcher takes no signal itself, so that it never runs the handler in the middle of
    // acting on one; the program's other threads take them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    const bool started =
        pthread_create(&thread, &attr, &Watch,
                       reinterpret_cast<void*>(static_cast<std::intptr_t>(fds[0]))) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attr);
    if (!started) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    pthread_setname_np(thread, "orn-signals");
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
    pthread_atfork(nullptr, nullptr, &ForgetInChild);
    return true;
}

}  // namespace

void InstallStopSignals(std::atomic<bool>* afterStep, StopSignalWatch watch) {
    bool anyDefault = false;
    for (int signal : kStopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL)
            anyDefault = true;
    }
    if (!anyDefault) return;
    gAfterStep = afterStep;
    gWatch = watch;
    if (!StartWatcher()) return;  // without a watcher a stuck step could not end: leave them be
    for (int signal : kStopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = &OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int PendingStopSignal() { return gPending.load(std::memory_order_relaxed); }

bool ClaimTheEnd() {
    unsigned none = 0;
    return gEndClaimedBy.compare_exchange_strong(none, CurrentOsThreadId());
}

bool EndClaimedHere() { return gEndClaimedBy.load() == CurrentOsThreadId(); }

void ParkUntilTheEnd() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

void EndBySignal(int signal) {
    RestoreDefault(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Not reached: the default action of both signals ends the process. Should it not, the
    // status still says which signal it was, as a shell would.
    _exit(128 + signal);
}

std::chrono::milliseconds StopSignalGrace() { return QN::util::kStepGrace; }

}  // namespace ORN::imp
