#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "kernel/orn.h"
#include "kernel/os_thread.h"
#include "kernel/thread_control.h"
#include "kernel/loop_exit.h"

namespace ORN {

class ThreadImp {
public:
    explicit ThreadImp(const ActionFunction& action) : action_(action) {}

    // A wait: schedule the wake-up, then sleep until it has run. The wake-up is the thread's own
    // waker, never something on the waiting stack: a thread ended while it waits leaves its
    // wake-up queued, and when a step runs it later it finds a live object (which wakes nobody).
    void WaitFor(Simulator& simulator, const SimTime::Diff& delay) {
        simulator.Schedule(
            ActionFunction(&waker_, static_cast<ActionFunction::Member>(&Waker::Wake)), delay);
        Sleep();
    }

    void Start(std::size_t stackSize, const std::shared_ptr<ThreadImp>& self) {
        thread_ = std::make_unique<imp::OsThread>(stackSize, [self] { self->Loop(); });
    }

    void Loop();
    void Sleep();
    void Wakeup() {
        std::lock_guard guard(mutex_);
        --waitCount_;
        cv_.notify_all();
    }
    void Suspend() {
        std::lock_guard guard(mutex_);
        suspended_ = true;
    }
    void Resume() {
        {
            std::lock_guard guard(mutex_);
            suspended_ = false;
            cv_.notify_all();
        }
        if (thread_) thread_->Open();
    }
    void Finish() { finished_.store(true); }
    void Stop() {
        finished_.store(true);
        {
            std::lock_guard guard(mutex_);
            stopping_.store(true);
            cv_.notify_all();
        }
        if (thread_) thread_->RequestStop();
    }
    bool Stopping() const { return stopping_.load(); }
    // Bounded join, then detach: afterwards the OS thread no longer belongs to anybody here.
    void Collect(std::chrono::steady_clock::time_point deadline) {
        if (!thread_) return;
        if (!thread_->JoinUntil(deadline)) thread_->Detach();
    }
    void Collect() { Collect(std::chrono::steady_clock::now() + imp::OsThread::JoinBound()); }
    unsigned Id() const { return thread_ ? thread_->Id() : 0; }

private:
    class Waker : public EventHandler {
    public:
        explicit Waker(ThreadImp* thread) : thread_(thread) {}
        void Wake() { thread_->Wakeup(); }

    private:
        ThreadImp* thread_;  // not owned: the thread this waker is part of
    };

    ActionFunction action_;
    Waker waker_{this};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    long waitCount_ = 0;  // above 0 while sleeping; below 0 after an early Wakeup
    bool suspended_ = false;
    std::atomic<bool> stopping_{false};  // written under mutex_; also read by its own thread
    std::unique_ptr<imp::OsThread> thread_;
};

void ThreadImp::Sleep() {
    std::unique_lock guard(mutex_);
    ++waitCount_;
    cv_.wait(guard, [&] { return stopping_ || (waitCount_ <= 0 && !suspended_); });
    if (stopping_) throw imp::LoopExit{};
}

namespace {
// The kernel thread whose loop runs on this OS thread, if any.
thread_local ThreadImp* tRunning = nullptr;
}  // namespace

void imp::ExitIfStopping() {
    if (tRunning && tRunning->Stopping()) throw imp::LoopExit{};
}

void ThreadImp::Loop() {
    tRunning = this;
    try {
        while (!finished_.load()) {
            Wait(SimTime::Diff(0));
            action_();
        }
    } catch (const imp::LoopExit&) {
        // asked to stop: nothing to report
    } catch (...) {
        Log() << "\nThread (" << Id() << ") thrown exception: ";
        imp::ReportException(action_);
    }
}

Thread::Thread(const ActionFunction& action, unsigned stackSize)
    : imp_(std::make_shared<ThreadImp>(action)) {
    imp_->Start(stackSize, imp_);
}

Thread::~Thread() {
    imp_->Stop();
    imp_->Collect();
}

void Thread::Sleep(unsigned) { imp_->Sleep(); }
void Thread::Wakeup() { imp_->Wakeup(); }
bool Thread::YieldToOther() {
    sched_yield();
    return true;
}
void Thread::Suspend() { imp_->Suspend(); }
void Thread::Resume() { imp_->Resume(); }
void Thread::Finish() { imp_->Finish(); }
void Thread::Terminate() {
    imp_->Stop();
    imp_->Collect();
}
unsigned Thread::GetThreadId() const { return imp_->Id(); }

void imp::ThreadControl::Wait(Thread& thread, Simulator& simulator, const SimTime::Diff& delay) {
    thread.imp_->WaitFor(simulator, delay);
}

void imp::ThreadControl::RequestStop(Thread& thread) { thread.imp_->Stop(); }

void imp::ThreadControl::Collect(Thread& thread, std::chrono::steady_clock::time_point deadline) {
    thread.imp_->Collect(deadline);
}

}  // namespace ORN
