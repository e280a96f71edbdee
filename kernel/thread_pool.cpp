#include "kernel/thread_pool.h"

#include <sched.h>

#include <chrono>

#include "kernel/os_thread.h"

namespace ORN {

// A named wrapper so that the header need not include the OS thread's.
class OsThreadHandle : public imp::OsThread {
public:
    using imp::OsThread::OsThread;
};

namespace {
// Yields before an idle worker blocks. Each yield is a system call of about a microsecond here,
// so this keeps a worker hot for a fraction of a millisecond after its last action, long
// enough for a model that hands work over every step.
constexpr unsigned kIdleYields = 500;
constexpr auto kIdleBlock = std::chrono::milliseconds(10);
}  // namespace

struct ThreadQueue::Core {
    explicit Core(unsigned spinCount) : lock(spinCount) {}

    CsMutex lock;                        // guards pending
    std::vector<ActionFunction> pending;
    std::atomic<std::size_t> pendingCount{0};
    std::atomic<bool> stop{false};
    std::atomic<long> busy{0};
    std::atomic<long> inFlight{0};
    std::mutex sleepMutex;               // with wake: lets idle workers block
    std::condition_variable wake;
    std::atomic<int> sleepers{0};

    bool TakeNewest(ActionFunction& out) {
        CsLock guard(lock);
        if (pending.empty()) return false;
        out = pending.back();
        pending.pop_back();
        pendingCount.store(pending.size(), std::memory_order_relaxed);
        return true;
    }

    void WorkerLoop() {
        unsigned idle = 0;
        while (!stop.load(std::memory_order_acquire)) {
            ActionFunction action;
            busy.fetch_add(1);
            if (TakeNewest(action)) {
                idle = 0;
                if (action && !stop.load(std::memory_order_acquire)) {
                    try {
                        action();
                    } catch (...) {
                        action.OnException();
                    }
                }
                busy.fetch_sub(1);
                inFlight.fetch_sub(1);
                continue;
            }
            busy.fetch_sub(1);
            if (++idle <= kIdleYields) {
                sched_yield();
                continue;
            }
            std::unique_lock guard(sleepMutex);
            sleepers.fetch_add(1);
            wake.wait_for(guard, kIdleBlock, [&] {
                return stop.load() || pendingCount.load() != 0;
            });
            sleepers.fetch_sub(1);
        }
    }
};

ThreadQueue::ThreadQueue(unsigned workers, unsigned stackSize, unsigned spinCount,
                         unsigned waitTimeoutMs)
    : core_(std::make_shared<Core>(spinCount)), waitTimeoutMs_(waitTimeoutMs) {
    for (unsigned i = 0; i < workers; ++i) {
        std::shared_ptr<Core> core = core_;
        workers_.push_back(
            std::make_unique<OsThreadHandle>(stackSize, [core] { core->WorkerLoop(); }));
    }
}

ThreadQueue::~ThreadQueue() {
    {
        std::lock_guard guard(core_->sleepMutex);
        core_->stop.store(true);
    }
    core_->wake.notify_all();
    for (auto& worker : workers_) {
        worker->RequestStop();   // also releases a worker that never passed its start gate
        if (!worker->JoinFor(std::chrono::milliseconds(waitTimeoutMs_))) worker->Detach();
    }
}

void ThreadQueue::Add(const ActionFunction& action) {
    core_->inFlight.fetch_add(1);
    {
        CsLock guard(core_->lock);
        core_->pending.push_back(action);
        core_->pendingCount.store(core_->pending.size(), std::memory_order_relaxed);
    }
    if (core_->sleepers.load() != 0) {
        std::lock_guard guard(core_->sleepMutex);
        core_->wake.notify_one();
    }
}

void ThreadQueue::Resume() {
    for (auto& worker : workers_) worker->Open();
}

bool ThreadQueue::Empty() const { return core_->pendingCount.load() == 0; }

long ThreadQueue::BusyCount() const { return core_->busy.load(); }

bool ThreadQueue::Idle() const { return core_->inFlight.load() == 0; }

ThreadPool::ThreadPool(unsigned workers, unsigned stackSize, unsigned spinCount,
                       unsigned waitTimeoutMs)
    : queue_(std::make_unique<ThreadQueue>(workers, stackSize, spinCount, waitTimeoutMs)) {}

ThreadPool::~ThreadPool() { Close(); }

void ThreadPool::Close() { queue_.reset(); }

void ThreadPool::Add(const ActionFunction& action) {
    if (queue_) queue_->Add(action);
}

void ThreadPool::Resume() {
    if (queue_) queue_->Resume();
}

bool ThreadPool::Empty() const { return !queue_ || queue_->Empty(); }

long ThreadPool::BusyCount() const { return queue_ ? queue_->BusyCount() : 0; }

bool ThreadPool::Idle() const { return !queue_ || queue_->Idle(); }

}  // namespace ORN
