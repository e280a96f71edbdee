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

namespace {
__attribute__((tls_model("initial-exec"))) thread_local bool tInPoolAction = false;

class PoolActionMark {
public:
    PoolActionMark() { tInPoolAction = true; }
    ~PoolActionMark() { tInPoolAction = false; }
    PoolActionMark(const PoolActionMark&) = delete;
    PoolActionMark& operator=(const PoolActionMark&) = delete;
};
}  // namespace

bool imp::InPoolAction() { return tInPoolAction; }

struct ThreadQueue::Core {
    explicit Core(unsigned spinCount) : lock(spinCount) {}

    CsMutex lock;  // guards pending, and stop against Add
    std::vector<ActionFunction> pending;
    std::atomic<std::size_t> pendingCount{0};
    std::atomic<bool> stop{false};
    std::atomic<long> inFlight{0};  // added and not yet run (or skipped, or dropped)
    std::mutex sleepMutex;          // with wake: lets idle workers block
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
            if (TakeNewest(action)) {
                idle = 0;
                if (action && !stop.load(std::memory_order_acquire)) {
                    PoolActionMark running;
                    try {
                        action();
                    } catch (...) {
                        imp::ReportException(action);
                    }
                }
                inFlight.fetch_sub(1);
                continue;
            }
            if (++idle <= kIdleYields) {
                sched_yield();
                continue;
            }
            std::unique_lock guard(sleepMutex);
            sleepers.fetch_add(1);
            wake.wait_for(guard, kIdleBlock,
                          [&] { return stop.load() || pendingCount.load() != 0; });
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

ThreadQueue::~ThreadQueue() { Close(); }

void ThreadQueue::Close() {
    std::lock_guard once(closeMutex_);
    Core& core = *core_;
    std::vector<ActionFunction> dropped;
    {
        // Add tests the flag under this lock: nothing is stacked after it is set.
        CsLock guard(core.lock);
        core.stop.store(true);
        dropped.swap(core.pending);
        core.pendingCount.store(0, std::memory_order_relaxed);
        core.inFlight.fetch_sub(static_cast<long>(dropped.size()));
    }
    {
        std::lock_guard guard(core.sleepMutex);  // a worker between its test and its wait
    }
    core.wake.notify_all();
    for (auto& worker : workers_) worker->RequestStop();  // also ends a worker never started
    // One deadline for all: a close with several busy workers waits the time-out once.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitTimeoutMs_);
    for (auto& worker : workers_)
        if (!worker->JoinUntil(deadline)) worker->Detach();
    workers_.clear();
}

void ThreadQueue::Add(const ActionFunction& action) {
    Core& core = *core_;
    {
        CsLock guard(core.lock);
        if (core.stop.load(std::memory_order_relaxed)) return;
        core.inFlight.fetch_add(1);
        core.pending.push_back(action);
        core.pendingCount.store(core.pending.size(), std::memory_order_relaxed);
    }
    if (core.sleepers.load() != 0) {
        std::lock_guard guard(core.sleepMutex);
        core.wake.notify_one();
    }
}

void ThreadQueue::Resume() {
    std::lock_guard guard(closeMutex_);
    for (auto& worker : workers_) worker->Open();
}

bool ThreadQueue::Empty() const { return core_->pendingCount.load() == 0; }

bool ThreadQueue::Idle() const { return core_->inFlight.load() == 0 || core_->stop.load(); }

ThreadPool::ThreadPool(unsigned workers, unsigned stackSize, unsigned spinCount,
                       unsigned waitTimeoutMs)
    : queue_(std::make_unique<ThreadQueue>(workers, stackSize, spinCount, waitTimeoutMs)) {}

ThreadPool::~ThreadPool() = default;

void ThreadPool::Close() { queue_->Close(); }

void ThreadPool::Add(const ActionFunction& action) { queue_->Add(action); }

void ThreadPool::Resume() { queue_->Resume(); }

bool ThreadPool::Empty() const { return queue_->Empty(); }

bool ThreadPool::Idle() const { return queue_->Idle(); }

}  // namespace ORN
