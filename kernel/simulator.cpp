#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/delta_queue.h"
#include "kernel/orn.h"
#include "kernel/scheduler.h"
#include "kernel/os_thread.h"
#include "kernel/pool_wait.h"
#include "kernel/thread_control.h"
#include "kernel/thread_pool.h"

namespace ORN {

namespace imp {
ZeroScheduler* gDeltaQueue = nullptr;
}  // namespace imp

namespace {
unsigned ProcessorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}
}  // namespace

// Hidden: it is not part of the library's interface, and a hidden class's members are called
// directly (or inlined) inside the library instead of through its symbol table.
class __attribute__((visibility("hidden"))) SimulatorImp : public EventHandler {
public:
    SimulatorImp();
    ~SimulatorImp() override;

    void Start();
    void Step();
    void Run();
    void Run(SimTime::Diff limit);
    void Run(TimeT<double>::Diff limit);
    void Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit);
    unsigned RunAsync(unsigned stackSize, const std::shared_ptr<SimulatorImp>& self);
    void Reset();
    void Close();

    void MakeFiber(const ActionFunction& action, unsigned stackSize);
    void MakeThread(const ActionFunction& action, unsigned stackSize);
    Thread* GetCurrentThread();

    bool QueuesEmpty() const { return zero_.Empty() && sim_.Empty(); }

    Simulator::InitSignal eInit_, eReset_, eStop_;
    Simulator::PulseSignal eIdle_, eTick_, eRtTick_, eDelta_;
    std::atomic<bool> stopped_{false};
    ZeroScheduler zero_;
    Scheduler<SimTime> sim_;
    RtScheduler<RealTime> rt_;
    unsigned threadId_;
    ThreadPool pool_;
    void* mainFiber_;

private:
    void OnInit();
    void OnStop();
    void OnIdle();
    bool PoolWait() { return imp::WaitForPool(zero_, pool_); }
    void RunLoop();
    bool StopAsyncRun();
    void CloseOnce();
    void CloseNow();
    void CloseThreads();
    static void Pulse(Simulator::PulseSignal& signal) {
        signal = true;
        signal = false;
    }
    template <class M>
    ActionFunction Own(M member) {
        return ActionFunction(this, static_cast<ActionFunction::Member>(member));
    }

    std::vector<std::unique_ptr<Fiber>> fibers_;
    std::mutex threadsMutex_;  // kernel threads look themselves up
    std::map<unsigned, std::unique_ptr<Thread>> threads_;
    // Closed threads, kept until the simulator goes: one that outlived its bounded join may
    // still be inside a call on its Thread.
    std::vector<std::unique_ptr<Thread>> retired_;

    std::mutex runMutex_;  // guards runThread_
    std::unique_ptr<imp::OsThread> runThread_;
    std::atomic<bool> runLoopActive_{false};  // the run thread still steps

    std::mutex closeMutex_;  // with closeDone_: one close at a time
    std::condition_variable closeDone_;
    bool closing_ = false;
};

SimulatorImp::SimulatorImp()
    : zero_(1000000),
      threadId_(imp::CurrentOsThreadId()),
      pool_(ProcessorCount() + 1, 1000000, 1000, 2000),
      mainFiber_(imp::ConvertThreadToFiber()) {
    if (!mainFiber_)
        throw std::logic_error(
            "Failed to create main fiber, probably multiple simulators created.");
    // Bound before anything else can reach the signals, so these run before every model
    // handler on the same signals.
    eInit_.Bind(Own(&SimulatorImp::OnInit));
    eIdle_.Bind(Own(&SimulatorImp::OnIdle));
    eStop_.Bind(Own(&SimulatorImp::OnStop));
    imp::gDeltaQueue = &zero_;
}

SimulatorImp::~SimulatorImp() { imp::gDeltaQueue = nullptr; }

void SimulatorImp::Start() {
    pool_.Resume();
    eInit_ = true;
    eReset_ = true;
}

// One step of the simulation, in five phases:
//
//  1. Real time. Due real-time events run first (after an eRtTick pulse), because wall-clock
//     deadlines do not wait for the model.
//  2. Delta. One delta cycle of the zero-delay queue runs, preceded by an eDelta pulse when it
//     has work. Actions that this cycle schedules with zero delay run in the next step's cycle.
//  3. Pool wait. Before simulated time may move, asynchronous actions handed to the worker
//     pool must have finished: they may still schedule zero-delay work for the current time.
//     The wait ends early as soon as zero-delay work appears, since that runs first anyway.
//  4. Time advance. Only with no zero-delay work left: simulated time jumps to the earliest
//     pending event (it never moves backwards), eTick is pulsed, and every event due at the
//     new time runs; then the pool wait again, for the actions those events handed over.
//  5. Idle. A step that ran no real-time event, did not advance and left no zero-delay work
//     pulses eIdle, whose first handler sleeps 10 ms, so that a model waiting for real time
//     does not spin.
//
// Nothing is caught here: an exception from a queued action or event leaves Step and the Run
// that called it (the queues keep their consistent state, see the schedulers).
void SimulatorImp::Step() {
    bool ranRealTime = false;
    if (rt_.IsDue()) {
        Pulse(eRtTick_);
        rt_.Process();
        ranRealTime = true;
    }
    if (!zero_.Empty()) Pulse(eDelta_);
    zero_.Process();
    bool zeroEmpty = PoolWait();
    bool advanced = false;
    if (zeroEmpty && sim_.Advance()) {
        advanced = true;
        Pulse(eTick_);
        sim_.Process();
        zeroEmpty = PoolWait();
    }
    if (!ranRealTime && !advanced && zeroEmpty) Pulse(eIdle_);
}

void SimulatorImp::Run() {
    while (!stopped_.load() && !QueuesEmpty()) Step();
}

void SimulatorImp::Run(SimTime::Diff limit) {
    const SimTime end = sim_.Now() + limit;
    while (!stopped_.load() && sim_.Now() < end && !QueuesEmpty()) Step();
}

void SimulatorImp::Run(TimeT<double>::Diff limit) {
    const RealTime end = RealTime::Now() + limit;
    while (!stopped_.load() && !QueuesEmpty() && RealTime::Now() < end) Step();
}

void SimulatorImp::Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit) {
    const SimTime simEnd = sim_.Now() + simLimit;
    const RealTime realEnd = RealTime::Now() + realLimit;
    while (!stopped_.load() && sim_.Now() < simEnd && RealTime::Now() < realEnd) Step();
}

// The run thread holds the simulator too: should it outlive the bounded join of a close, what
// it still touches stays alive until it ends.
unsigned SimulatorImp::RunAsync(unsigned stackSize, const std::shared_ptr<SimulatorImp>& self) {
    std::lock_guard guard(runMutex_);
    if (runThread_) return runThread_->Id();
    runLoopActive_.store(true);
    runThread_ = std::make_unique<imp::OsThread>(stackSize, [self] { self->RunLoop(); });
    if (!runThread_->Valid()) runLoopActive_.store(false);
    runThread_->Open();
    return runThread_->Id();
}

void SimulatorImp::RunLoop() {
    while (!stopped_.load()) Step();
    runLoopActive_.store(false);
    CloseOnce();
}

// Asks an asynchronous run to stop and waits for its thread, which closes the simulator on its
// way out. False when that thread still steps after the bounded wait: the close is then left
// to it, since emptying the queues under a running step would corrupt them.
bool SimulatorImp::StopAsyncRun() {
    std::lock_guard guard(runMutex_);
    if (!runThread_ || imp::CurrentOsThreadId() == runThread_->Id()) return true;
    stopped_.store(true);
    if (!runThread_->JoinFor(imp::OsThread::kDestructorJoin)) runThread_->Detach();
    return !runLoopActive_.load();
}

void SimulatorImp::Reset() {
    zero_.Clear();
    sim_.Clear();
    rt_.Clear();
    eReset_ = false;
    eReset_ = true;
}

void SimulatorImp::Close() {
    if (StopAsyncRun()) CloseOnce();
}

// One close at a time. A second one waits for the first, except on the kernel's own threads
// (kernel threads, workers, the run thread), which the first may be waiting for in turn.
void SimulatorImp::CloseOnce() {
    {
        std::unique_lock lock(closeMutex_);
        if (closing_) {
            if (!imp::OnOsThread()) closeDone_.wait(lock, [&] { return !closing_; });
            return;
        }
        closing_ = true;
    }
    CloseNow();
    {
        std::lock_guard lock(closeMutex_);
        closing_ = false;
    }
    closeDone_.notify_all();
}

void SimulatorImp::CloseNow() {
    pool_.Close();
    fibers_.clear();
    CloseThreads();
    zero_.Clear();
    sim_.Clear();
    rt_.Clear();
}

// The threads stay registered until they have stopped: one still in its action that calls
// Wait meanwhile must find itself and end quietly, not fail as an unknown thread. All are asked
// first and then waited for until one deadline, so that several busy threads cost the bounded
// wait once. None of them still uses the queues when these are emptied afterwards (except one
// that outlived the wait, whose next Wait ends it before it schedules anything).
void SimulatorImp::CloseThreads() {
    std::vector<Thread*> threads;
    {
        std::lock_guard guard(threadsMutex_);
        for (auto& entry : threads_) threads.push_back(entry.second.get());
    }
    for (Thread* thread : threads) imp::ThreadControl::RequestStop(*thread);
    const auto deadline = std::chrono::steady_clock::now() + imp::OsThread::kDestructorJoin;
    for (Thread* thread : threads) imp::ThreadControl::Collect(*thread, deadline);
    std::lock_guard guard(threadsMutex_);
    for (auto& entry : threads_) retired_.push_back(std::move(entry.second));
    threads_.clear();
}

void SimulatorImp::MakeFiber(const ActionFunction& action, unsigned stackSize) {
    fibers_.push_back(std::make_unique<Fiber>(action, mainFiber_, stackSize));
}

void SimulatorImp::MakeThread(const ActionFunction& action, unsigned stackSize) {
    auto thread = std::make_unique<Thread>(action, stackSize);
    const unsigned id = thread->GetThreadId();
    std::lock_guard guard(threadsMutex_);
    threads_[id] = std::move(thread);
}

Thread* SimulatorImp::GetCurrentThread() {
    // A kernel thread being closed ends here, before its Wait schedules a wake-up nobody runs.
    imp::ExitIfStopping();
    const unsigned id = imp::CurrentOsThreadId();
    std::lock_guard guard(threadsMutex_);
    const auto it = threads_.find(id);
    return it == threads_.end() ? nullptr : it->second.get();
}

void SimulatorImp::OnInit() {
    for (auto& fiber : fibers_) fiber->Resume();
    std::vector<Thread*> threads;
    {
        std::lock_guard guard(threadsMutex_);
        for (auto& entry : threads_) threads.push_back(entry.second.get());
    }
    for (Thread* thread : threads) thread->Resume();
}

void SimulatorImp::OnStop() { stopped_.store(true); }

void SimulatorImp::OnIdle() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// ---- Simulator: the exported face; every member forwards.

Simulator::Simulator() {
    // The log and the trace file are function-local statics too: using them before the
    // simulator exists makes them outlive it, so that Close may still log at unload.
    Log();
    GetTraceFile();
    imp_ = std::make_shared<SimulatorImp>();
}

Simulator::~Simulator() {
    imp_->Close();
    imp::ConvertFiberToThread(imp_->mainFiber_);
    imp_.reset();  // an asynchronous run that outlived its join holds the rest until it ends
}

Simulator& GetSimulator() {
    static Simulator instance;
    static std::atomic<bool> startPending{true};
    if (startPending.load(std::memory_order_acquire) && startPending.exchange(false))
        instance.imp_->Start();
    return instance;
}

Simulator::InitSignal& Simulator::eInit() { return imp_->eInit_; }
Simulator::InitSignal& Simulator::eReset() { return imp_->eReset_; }
Simulator::InitSignal& Simulator::eStop() { return imp_->eStop_; }
Simulator::PulseSignal& Simulator::eIdle() { return imp_->eIdle_; }
Simulator::PulseSignal& Simulator::eTick() { return imp_->eTick_; }
Simulator::PulseSignal& Simulator::eRtTick() { return imp_->eRtTick_; }
Simulator::PulseSignal& Simulator::eDelta() { return imp_->eDelta_; }

SimTime Simulator::CurrentSimTime() const { return imp_->sim_.Now(); }
RealTime Simulator::CurrentRealTime() const { return RealTime::Now(); }
unsigned Simulator::GetSimulatorThreadId() const { return imp_->threadId_; }
bool Simulator::IsSimThread() const { return imp::CurrentOsThreadId() == imp_->threadId_; }
Thread* Simulator::GetCurrentThread() { return imp_->GetCurrentThread(); }
Fiber* Simulator::GetCurrentFiber() { return Fiber::GetCurrent(); }
Thread* Simulator::GetCurrentTF(Thread*) { return GetCurrentThread(); }
Fiber* Simulator::GetCurrentTF(Fiber*) { return GetCurrentFiber(); }

void Simulator::MakeFiber(const ActionFunction& action, unsigned stackSize) {
    imp_->MakeFiber(action, stackSize);
}
void Simulator::MakeThread(const ActionFunction& action, unsigned stackSize) {
    imp_->MakeThread(action, stackSize);
}

void Simulator::Schedule(const ActionFunction& action, SimTime::Diff delay) {
    if (delay == SimTime::Diff(0)) imp_->zero_.Schedule(action);
    else imp_->sim_.Schedule(action, delay);
}
void Simulator::Schedule(const ActionFunction& action, TimeT<double>::Diff delay) {
    if (delay == TimeT<double>::Diff(0.0)) imp_->zero_.Schedule(action);
    else imp_->rt_.Schedule(action, delay);
}
void Simulator::Schedule(const ActionFunction& action, SimTime time) {
    imp_->sim_.Schedule(action, time);
}
void Simulator::Schedule(const ActionFunction& action, RealTime time) {
    imp_->rt_.Schedule(action, time);
}
void Simulator::Enqueue(const ActionFunction& action) { imp_->pool_.Add(action); }

void Simulator::Step() { imp_->Step(); }
void Simulator::Run() { imp_->Run(); }
void Simulator::Run(SimTime::Diff limit) { imp_->Run(limit); }
void Simulator::Run(TimeT<double>::Diff limit) { imp_->Run(limit); }
void Simulator::Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit) {
    imp_->Run(simLimit, realLimit);
}
unsigned Simulator::RunAsync(unsigned stackSize) { return imp_->RunAsync(stackSize, imp_); }

void Simulator::Stop() { imp_->eStop_ = true; }
void Simulator::Stop(SimTime::Diff delay) { imp_->eStop_.Set(true, delay); }
void Simulator::Stop(SimTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Stop(TimeT<double>::Diff delay) { imp_->eStop_.Set(true, delay); }
void Simulator::Stop(RealTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Reset() { imp_->Reset(); }
void Simulator::Close() { imp_->Close(); }

}  // namespace ORN
