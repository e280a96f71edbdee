#include "kernel/os_thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace ORN::imp {

struct OsThread::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool idKnown = false;
    bool ended = false;    // the body has returned (or never ran): a join will not block
    bool givenUp = false;  // detached while running, and counted until it ends
    unsigned id = 0;
    std::atomic<bool> stop{false};
    std::function<void()> body;
};

unsigned CurrentOsThreadId() {
    // Asked on every wait and by IsSimThread: one system call per thread, then a plain read.
    __attribute__((tls_model("initial-exec"))) static thread_local unsigned id = 0;
    if (id == 0) id = static_cast<unsigned>(syscall(SYS_gettid));
    return id;
}

namespace {
thread_local bool tOnOsThread = false;
}  // namespace

bool OnOsThread() { return tOnOsThread; }

namespace {
// Given-up threads whose bodies still run. Never destroyed: such a thread may end after the
// process's statics have gone.
struct GivenUpCount {
    std::mutex mutex;
    std::condition_variable ended;
    long running = 0;
};
GivenUpCount& GivenUp() {
    static GivenUpCount* const count = new GivenUpCount;
    return *count;
}
std::atomic<unsigned> gExiting{0};  // the OS id of the thread that runs exit(), 0 for none
std::atomic<unsigned long> gJoinsGivenUp{0};
std::atomic<unsigned long> gJoinDeadlinesWaitedOut{0};
std::atomic<long long> gJoinBoundMs{2000};
}  // namespace

unsigned long JoinsGivenUp() { return gJoinsGivenUp.load(); }

std::chrono::milliseconds OsThread::JoinBound() {
    return std::chrono::milliseconds(gJoinBoundMs.load());
}

std::chrono::milliseconds OsThread::SetJoinBound(std::chrono::milliseconds bound) {
    return std::chrono::milliseconds(gJoinBoundMs.exchange(bound.count()));
}

unsigned long JoinDeadlinesWaitedOut() { return gJoinDeadlinesWaitedOut.load(); }

void MarkExiting() { gExiting.store(CurrentOsThreadId()); }

bool ExitingHere() { return gExiting.load() == CurrentOsThreadId(); }

void* OsThread::Main(void* arg) {
    tOnOsThread = true;
    // The thread holds its own reference, so that a detached thread keeps its state alive.
    std::shared_ptr<OsThread::State>* handed = static_cast<std::shared_ptr<OsThread::State>*>(arg);
    std::shared_ptr<OsThread::State> state = std::move(*handed);
    delete handed;
    std::function<void()> body;
    {
        std::unique_lock lock(state->mutex);
        state->id = CurrentOsThreadId();
        state->idKnown = true;
        state->cv.notify_all();
        state->cv.wait(lock, [&] { return state->open || state->stop.load(); });
        if (state->stop.load()) {
            state->body = nullptr;  // what it holds may hold us: break the cycle here
            state->ended = true;
            state->cv.notify_all();
            return nullptr;
        }
        body = std::move(state->body);
    }
    body();
    body = nullptr;  // before the joiner hears of the end: what it holds may be the joiner's
    std::lock_guard lock(state->mutex);
    state->ended = true;
    state->cv.notify_all();
    if (state->givenUp) {
        GivenUpCount& count = GivenUp();
        std::lock_guard guard(count.mutex);
        if (--count.running == 0) count.ended.notify_all();
    }
    return nullptr;
}

OsThread::OsThread(std::size_t stackSize, std::function<void()> body)
    : state_(std::make_shared<State>()) {
    state_->body = std::move(body);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        std::size_t size = (stackSize + page - 1) / page * page;
        if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN)) size = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attr, size);
    }
    auto* handed = new std::shared_ptr<State>(state_);
    pthread_t thread;
    if (pthread_create(&thread, &attr, &OsThread::Main, handed) == 0) {
        handle_ = thread;
        created_ = true;
        joinable_ = true;
        // The id is part of the contract before the thread runs: wait for the handshake.
        std::unique_lock lock(state_->mutex);
        state_->cv.wait(lock, [&] { return state_->idKnown; });
    } else {
        delete handed;
        state_->body = nullptr;
    }
    pthread_attr_destroy(&attr);
}

OsThread::~OsThread() {
    if (!Valid()) return;
    RequestStop();
    if (!JoinFor(JoinBound())) Detach();
}

unsigned OsThread::Id() const {
    if (!Valid()) return 0;
    return state_->id;  // written before the constructor returned
}

void OsThread::Open() {
    if (!Valid()) return;
    std::lock_guard lock(state_->mutex);
    state_->open = true;
    state_->cv.notify_all();
}

void OsThread::RequestStop() {
    if (!Valid()) return;
    std::lock_guard lock(state_->mutex);
    state_->stop.store(true);
    state_->cv.notify_all();
}

bool OsThread::StopRequested() const { return Valid() && state_->stop.load(); }

bool OsThread::JoinFor(std::chrono::milliseconds timeout) {
    return JoinUntil(std::chrono::steady_clock::now() + timeout);
}

bool OsThread::JoinUntil(std::chrono::steady_clock::time_point deadline) {
    if (!Valid() || !joinable_) return true;
    if (pthread_equal(static_cast<pthread_t>(handle_), pthread_self())) return false;
    if (state_->id == gExiting.load()) return false;
    // Wait for the end of the body with the deadline, then join, which no longer blocks: a
    // plain join is what every tool understands (a timed join is not seen by all of them).
    {
        std::unique_lock lock(state_->mutex);
        const bool waits = std::chrono::steady_clock::now() < deadline;
        if (!state_->cv.wait_until(lock, deadline, [&] { return state_->ended; })) {
            gJoinsGivenUp.fetch_add(1);
            if (waits) gJoinDeadlinesWaitedOut.fetch_add(1);
            return false;
        }
    }
    pthread_join(static_cast<pthread_t>(handle_), nullptr);
    joinable_ = false;
    return true;
}

// A thread given up by a bounded join is detached and counted until its body ends, so that the
// exit can wait for it: a thread still running when the process ends runs into the exit's
// checks, such as a leak checker that stops the world.
void OsThread::Detach() {
    if (!Valid() || !joinable_) return;
    const pthread_t handle = static_cast<pthread_t>(handle_);
    {
        // The thread that runs the exit never ends: nobody waits for it.
        std::lock_guard lock(state_->mutex);
        if (!state_->ended && state_->id != gExiting.load() &&
            !pthread_equal(handle, pthread_self())) {
            state_->givenUp = true;
            GivenUpCount& count = GivenUp();
            std::lock_guard guard(count.mutex);
            ++count.running;
        }
    }
    pthread_detach(handle);
    joinable_ = false;
}

bool WaitForGivenUp(std::chrono::steady_clock::time_point deadline) {
    GivenUpCount& count = GivenUp();
    std::unique_lock lock(count.mutex);
    return count.ended.wait_until(lock, deadline, [&] { return count.running == 0; });
}

long GivenUpRunning() {
    GivenUpCount& count = GivenUp();
    std::lock_guard lock(count.mutex);
    return count.running;
}

}  // namespace ORN::imp
