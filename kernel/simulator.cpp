#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernel/delta_queue.h"
#include "kernel/exit_hold.h"
#include "kernel/fiber_control.h"
#include "kernel/last_tick.h"
#include "kernel/log_flush.h"
#include "kernel/orn.h"
#include "kernel/scheduler.h"
#include "kernel/os_thread.h"
#include "kernel/pool_wait.h"
#include "kernel/stop_signals.h"
#include "kernel/thread_control.h"
#include "kernel/thread_pool.h"
#include "kernel/uncaught_end.h"

namespace ORN {

namespace imp {
ZeroScheduler* gDeltaQueue = nullptr;
}  // namespace imp

namespace {
// How deep Step and Run may nest, each from a handler of the step around it. Far beyond what a
// model means to do, and far within the stack of the simulator's thread (a kernel thread's or an
// asynchronous run's stack of a few hundred kilobytes included), in every build.
constexpr unsigned kMaxNestedSteps = 200;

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
    unsigned RunAsync(unsigned stackSize);
    void Reset();
    void Close() { CloseOrLeave(); }
    void CloseAtExit();
    void DropPendingUpdatesOf(const void* signal);
    // An event `delay` ticks from now on the simulated-time queue; std::out_of_range when its
    // time would pass the last tick.
    void ScheduleAfter(const ActionFunction& action, SimTime::Diff delay) {
        const unsigned now = sim_.Now().Get();
        if (delay.Get() > std::numeric_limits<unsigned>::max() - now)
            imp::RefuseEventPastTheLastTick(now, delay.Get(), action);
        sim_.Schedule(action, SimTime(now + delay.Get()));
    }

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
    class Stepping;

    void OnInit();
    void OnStop();
    void OnIdle();
    bool PoolWait() { return imp::WaitForPool(zero_, pool_); }
    __attribute__((always_inline)) void StepOnce();
    void AfterStep();
    [[noreturn]] void EndRunBySignal(int signal);
    static void WatchStopSignal(int signal);
    void RunLoop();
    // The simulated time at the start of a run limited to `limit` ticks; std::out_of_range when
    // the span passes the last tick.
    unsigned SpanStart(SimTime::Diff limit) const;
    template <class Steps>
    void RunUpToTheLastTick(Steps steps);
    bool StopAsyncRun();
    bool CloseOrLeave();
    // A kernel thread or worker may not wait for a close made by another thread, which waits for
    // it in turn; one that runs the process's exit may, since the close gives it up at once.
    static bool MayWaitForClose() { return !imp::OnOsThread() || imp::ExitingHere(); }
    // How long an exit on a kernel thread or worker waits for the stepping thread's close: its
    // current step, and the close's own bounded waits.
    static auto ExitWait() { return imp::OsThread::JoinBound() * 3; }
    // True while a thread other than the calling one runs the process's exit.
    bool ExitElsewhere() const {
        const unsigned exiting = exiting_.load(std::memory_order_relaxed);
        return exiting != 0 && exiting != imp::CurrentOsThreadId();
    }
    void HoldForExit(bool owner);
    bool TryClaim(unsigned self);
    void Claim(unsigned self);
    void Release();
    void CloseNow();
    void CloseFibers();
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
    // How many fibers exist, for the threads that may not step them (read by any thread).
    std::atomic<std::size_t> fiberCount_{0};
    // Steps and runs nested inside the outermost one, on the thread that steps.
    unsigned nested_ = 0;
    // A fiber that closed the simulator from inside: ended, and freed once the stepping thread is
    // back on its own stack.
    std::unique_ptr<Fiber> endedFiber_;
    std::mutex threadsMutex_;  // kernel threads look themselves up
    std::map<unsigned, std::unique_ptr<Thread>> threads_;
    // Closed threads, kept until the simulator goes: one that outlived its bounded join may
    // still be inside a call on its Thread.
    std::vector<std::unique_ptr<Thread>> retired_;

    std::mutex runMutex_;  // guards runThread_
    std::unique_ptr<imp::OsThread> runThread_;
    std::atomic<bool> runLoopActive_{false};  // the run thread still steps

    // Who steps or closes: the OS thread id of the one thread that may, 0 when none does. Steps
    // and closes take it, so that a close never empties the queues under a running step.
    std::atomic<unsigned> owner_{0};
    // Work for the end of the current step: a close asked for by another thread, or an ended
    // fiber to free. Tested after every step, so a plain flag that says "look".
    std::atomic<bool> afterStep_{false};
    std::atomic<bool> closeAsked_{false};
    std::atomic<unsigned long> closes_{0};  // closes made, for the threads that wait for one
    std::atomic<unsigned> exiting_{0};      // the OS id of the thread that runs exit(), or 0
};

// Holds the right to step for its scope; nested on the same thread (a handler of the step that
// steps on) it holds nothing more. Refused inside a fiber: fibers are resumed only from the
// simulator's main fiber, and a fiber that stepped would resume the others, or its own wake-up,
// from its own stack. Refused inside an action of the worker pool: every step waits until the
// pool has no action left, which that action's own step (or the step it would wait for) never
// sees.
//
// Refused on any thread but the simulator's own while fibers exist: a fiber is resumed on the
// stack of the thread that steps, and a fiber moved to another thread would find itself beside
// what it holds on its own (its thread's mutexes, its thread-local state). An asynchronous run
// is the one exception: RunAsync is for models without fibers.
//
// Nested steps are bounded (kMaxNestedSteps), so that handlers that step from inside their
// step again and again end with an exception instead of overflowing the stack.
//
// Once the calling thread runs the process's exit (it called exit(), and the simulator's own
// exit handler has closed it), a Step or Run from the exit handlers that run after that one
// does nothing: there is nothing left to step, and the right to step may belong to a thread that
// is held until this very exit is through.
class SimulatorImp::Stepping {
public:
    explicit Stepping(SimulatorImp& simulator, bool asyncRun = false)
        : simulator_(simulator), self_(imp::CurrentOsThreadId()) {
        if (Fiber::GetCurrent())
            throw std::logic_error(
                "Simulator: Step or Run called inside a fiber; only the simulator's main fiber "
                "steps, and it resumes the fibers, so a fiber waits (Wait) instead");
        if (simulator_.exiting_.load(std::memory_order_relaxed) == self_) {
            mode_ = Mode::Skipped;
            return;
        }
        if (simulator_.owner_.load(std::memory_order_relaxed) == self_) {
            if (simulator_.nested_ >= kMaxNestedSteps)
                throw std::logic_error(
                    "Simulator: Step or Run nested more than " + std::to_string(kMaxNestedSteps) +
                    " deep, each from a handler of the step around it; schedule the work instead "
                    "of stepping from inside a step");
            ++simulator_.nested_;
            mode_ = Mode::Nested;
            return;
        }
        if (imp::InPoolAction())
            throw std::logic_error(
                "Simulator: Step or Run called from an action of the worker pool; only one "
                "thread steps, and the step waits for the pool's actions, this one among them");
        if (!asyncRun && self_ != simulator_.threadId_ && simulator_.fiberCount_.load() != 0)
            throw std::logic_error(
                "Simulator: Step or Run called on a thread other than the simulator thread while "
                "fibers exist; fibers run on the simulator thread only, so only it steps");
        simulator_.Claim(self_);
        mode_ = Mode::Outer;
        if (simulator_.ExitElsewhere()) simulator_.HoldForExit(true);
    }
    ~Stepping() {
        if (mode_ == Mode::Nested) --simulator_.nested_;
        if (mode_ != Mode::Outer) return;
        simulator_.Release();
        if (simulator_.ExitElsewhere()) simulator_.HoldForExit(false);
    }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

    // False when the call is to do nothing (see above).
    explicit operator bool() const { return mode_ != Mode::Skipped; }

private:
    enum class Mode { Outer, Nested, Skipped };
    SimulatorImp& simulator_;
    unsigned self_;
    Mode mode_ = Mode::Outer;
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

namespace {
// The one simulator, for the signal watcher and for signals that drop their pending updates;
// null until it exists.
std::atomic<SimulatorImp*> gSimulatorImp{nullptr};
}  // namespace

SimulatorImp::~SimulatorImp() { imp::gDeltaQueue = nullptr; }

void SimulatorImp::Start() {
    gSimulatorImp.store(this);
    imp::InstallStopSignals(&afterStep_, &SimulatorImp::WatchStopSignal);
    imp::InstallUncaughtEnd();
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
//     does not spin (see OnIdle for a step nested in a handler's step).
//
// Nothing is caught here: an exception from a queued action or event leaves Step and the Run
// that called it (the queues keep their consistent state, see the schedulers).
//
// The delta cycle's fiber wake-ups are not called as actions: the step resumes those fibers
// itself, and the step is inlined into the loops that run it. So the simulator's side of every
// switch into a fiber is made in the frame of that loop, from which it never returns between
// two switches: the returns of a fiber that waits inside its own loop (out of Wait, back into
// the model's code) and the returns of the step then pair with their own calls in the
// processor's return prediction, instead of each taking the other's, which costs two
// mispredicted returns a wait.
__attribute__((always_inline)) inline void SimulatorImp::StepOnce() {
    bool ranRealTime = false;
    if (rt_.IsDue()) {
        Pulse(eRtTick_);
        rt_.Process();
        ranRealTime = true;
    }
    if (!zero_.Empty()) Pulse(eDelta_);
    {
        imp::DrainGuard draining;
        while (EventHandler* waker = zero_.RunUntil(imp::FiberControl::CycleWakeMember()))
            imp::FiberControl::ResumeForCycle(waker);
    }
    zero_.EndCycle();
    bool zeroEmpty = PoolWait();
    bool advanced = false;
    if (zeroEmpty && sim_.Advance()) {
        advanced = true;
        Pulse(eTick_);
        sim_.Process();
        zeroEmpty = PoolWait();
    }
    if (!ranRealTime && !advanced && zeroEmpty) Pulse(eIdle_);
    if (afterStep_.load(std::memory_order_relaxed)) AfterStep();
}

// What other threads and closes left for the end of a step, on the stepping thread. An ended
// fiber is freed only on the simulator's own stack, where every step runs.
void SimulatorImp::AfterStep() {
    afterStep_.store(false);
    if (const int signal = imp::PendingStopSignal()) EndRunBySignal(signal);
    if (closeAsked_.exchange(false)) CloseNow();
    if (endedFiber_ && !Fiber::GetCurrent()) endedFiber_.reset();
    if (endedFiber_) afterStep_.store(true);
    if (ExitElsewhere()) HoldForExit(true);
}

// SIGTERM or SIGINT came (see stop_signals.h): the step is done, so the run ends in order on the
// stepping thread: the trace file, the close, the log; then the process ends by the signal. The
// trace comes first: it holds the run's data, and the close may wait up to seconds for busy
// threads (its waits are bounded as always), which must not come out of the time a runner
// leaves before its SIGKILL. What the close still adds to the trace stays in memory.
void SimulatorImp::EndRunBySignal(int signal) {
    if (!imp::ClaimTheEnd()) imp::ParkUntilTheEnd();
    imp::WriteTraceFileNow();
    CloseNow();
    imp::FlushLogNow();
    imp::EndBySignal(signal);
}

// The signal watcher's part: when nobody steps, it takes the right to step (so that no step
// starts) and ends the run itself at once. When a step is under way, the stepping thread ends the
// run at the end of that step; a step that has not come back after the grace period (a model
// stuck in a handler) is left as it is: the close must never run beside it, but the trace file
// and the log file have locks of their own and are written, and the process ends.
//
// Either way the model's own code may still run on its thread beside the watcher (a model that
// logs between its runs, or in the stuck handler), so only the log file is flushed here, under
// its lock: a stream the model set with SetLog is its own, and only its own thread flushes it.
void SimulatorImp::WatchStopSignal(int signal) {
    SimulatorImp* self = gSimulatorImp.load();
    const unsigned me = imp::CurrentOsThreadId();
    const auto graceEnd = std::chrono::steady_clock::now() + imp::StopSignalGrace();
    for (;;) {
        if (self->TryClaim(me)) {
            if (!imp::ClaimTheEnd()) return;
            imp::WriteTraceFileNow();
            self->CloseNow();
            imp::FlushLogFileNow();
            imp::EndBySignal(signal);
        }
        if (std::chrono::steady_clock::now() >= graceEnd) {
            if (!imp::ClaimTheEnd()) return;
            imp::WriteTraceFileNow();
            imp::FlushLogFileNow();
            imp::EndBySignal(signal);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {
std::atomic<bool> gHeldForExit{false};
}  // namespace

bool imp::SteppingHeldForExit() { return gHeldForExit.load(); }

// The process ends when the exit that another thread runs is through; until then the thread that
// steps must not go back into the model's code (a Run returning because the exit's close emptied
// the queues would run main's code after it beside the exit handlers, and its return from main
// would race the exit for the process's status). So it stays here, and while it holds the right
// to step it still makes the closes that others ask of it, the exit's own among them. An
// asynchronous run's thread is not held: it has no model code to return to, and the exit joins
// it.
void SimulatorImp::HoldForExit(bool owner) {
    if (imp::OnOsThread()) return;
    gHeldForExit.store(true);
    for (;;) {
        if (owner && closeAsked_.exchange(false)) CloseNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SimulatorImp::Step() {
    Stepping stepping(*this);
    if (stepping) StepOnce();
}

// A model's clock that reaches the last tick asks for its next tick past it, and that refusal
// leaves the step when the clock is an action scheduled on its own (not an event's handler or a
// fiber, which report it and go on). Simulated time can go no further, so the run ends there, as
// at a limit, with the report naming the clock, instead of carrying the refusal out of Run into a
// program that has no reason to catch it (which would end it without its trace). Every other
// exception is carried to the caller.
template <class Steps>
void SimulatorImp::RunUpToTheLastTick(Steps steps) {
    try {
        steps();
    } catch (const imp::PastTheLastTick& refusal) {
        imp::ReportRunEndAtTheLastTick(refusal);
    }
}

void SimulatorImp::Run() {
    Stepping stepping(*this);
    if (!stepping) return;
    RunUpToTheLastTick([&] {
        while (!stopped_.load() && !QueuesEmpty()) StepOnce();
    });
}

void SimulatorImp::Run(SimTime::Diff limit) {
    Stepping stepping(*this);
    if (!stepping) return;
    const unsigned start = SpanStart(limit);
    RunUpToTheLastTick([&] {
        while (!stopped_.load() && sim_.Now().Get() - start < limit.Get() && !QueuesEmpty())
            StepOnce();
    });
}

void SimulatorImp::Run(TimeT<double>::Diff limit) {
    Stepping stepping(*this);
    if (!stepping) return;
    const RealTime end = RealTime::Now() + limit;
    RunUpToTheLastTick([&] {
        while (!stopped_.load() && !QueuesEmpty() && RealTime::Now() < end) StepOnce();
    });
}

void SimulatorImp::Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit) {
    Stepping stepping(*this);
    if (!stepping) return;
    const unsigned start = SpanStart(simLimit);
    const RealTime realEnd = RealTime::Now() + realLimit;
    RunUpToTheLastTick([&] {
        while (!stopped_.load() && sim_.Now().Get() - start < simLimit.Get() &&
               RealTime::Now() < realEnd)
            StepOnce();
    });
}

// Simulated time never goes back (see Scheduler::Advance), so it never passes the last tick a
// 32-bit count holds. A run limited to a span that ends beyond that tick could never reach its
// end, and its end, taken as now + span, would wrap to a small count that now is already past, so
// that the run ran nothing. Such a span is refused; every other one is measured from the run's
// start, which needs no wrap at all. A span that ends at the last tick itself is reached: the
// delays that would lead past it are refused (see ScheduleAfter), so nothing keeps the step at
// the top from coming to its end.
unsigned SimulatorImp::SpanStart(SimTime::Diff limit) const {
    const unsigned start = sim_.Now().Get();
    if (limit.Get() > std::numeric_limits<unsigned>::max() - start)
        imp::RefuseSpanPastTheLastTick(start, limit.Get());
    return start;
}

// The simulator is never freed, so a run thread that outlives the bounded join of a close still
// finds everything it touches.
//
// Fibers are refused as Step and Run refuse them from another thread: the run thread would resume
// them on its own stack, beside what they hold on the simulator thread.
unsigned SimulatorImp::RunAsync(unsigned stackSize) {
    std::lock_guard guard(runMutex_);
    if (runThread_) return runThread_->Id();
    if (fiberCount_.load() != 0)
        throw std::logic_error(
            "Simulator: RunAsync called while fibers exist; fibers run on the simulator thread "
            "only, so a model with fibers steps there (Run or Step)");
    runLoopActive_.store(true);
    runThread_ = std::make_unique<imp::OsThread>(stackSize, [this] { RunLoop(); });
    if (!runThread_->Valid()) runLoopActive_.store(false);
    runThread_->Open();
    return runThread_->Id();
}

void SimulatorImp::RunLoop() {
    Stepping stepping(*this, true);
    RunUpToTheLastTick([&] {
        while (!stopped_.load()) StepOnce();
    });
    runLoopActive_.store(false);
    CloseNow();
}

// Asks an asynchronous run to stop and waits for its thread, which closes the simulator on its
// way out. False when that thread still steps after the bounded wait: the close is then left
// to it. A kernel thread or worker does not wait: the run thread's step or close may be waiting
// for it in turn.
bool SimulatorImp::StopAsyncRun() {
    std::lock_guard guard(runMutex_);
    if (!runThread_ || imp::CurrentOsThreadId() == runThread_->Id()) return true;
    stopped_.store(true);
    if (!MayWaitForClose()) return !runLoopActive_.load();
    if (!runThread_->JoinFor(imp::OsThread::JoinBound())) runThread_->Detach();
    return !runLoopActive_.load();
}

void SimulatorImp::Reset() {
    zero_.Clear();
    sim_.Clear();
    rt_.Clear();
    eReset_ = false;
    eReset_ = true;
}

// See the contract in the header. The owner_ handshake with another thread's Release is
// sequentially consistent on both sides: the closer writes closeAsked_ and then reads owner_,
// the stepping thread clears owner_ and then reads closeAsked_, so at least one of them sees the
// other and the close is made. True when the close is done; false when it is left to a thread
// that still steps (an asynchronous run given up by the bounded wait, or the stepping thread
// that a kernel thread or worker asked).
bool SimulatorImp::CloseOrLeave() {
    const unsigned long before = closes_.load();
    const auto giveUp = std::chrono::steady_clock::now() + ExitWait();
    if (!StopAsyncRun()) return false;
    const unsigned self = imp::CurrentOsThreadId();
    if (owner_.load() == self) {
        CloseNow();
        return true;
    }
    for (;;) {
        if (closes_.load() != before) return true;
        if (TryClaim(self)) {
            CloseNow();
            Release();
            return true;
        }
        closeAsked_.store(true);
        afterStep_.store(true);
        if (owner_.load() == 0) continue;  // the stepping thread let go meanwhile
        // Kernel threads and workers: the close waits for them, so they must not wait for it.
        if (!MayWaitForClose()) return false;
        if (imp::ExitingHere() && std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SimulatorImp::TryClaim(unsigned self) {
    unsigned none = 0;
    return owner_.compare_exchange_strong(none, self);
}

// Rare (another thread steps or closes, or a model steps from two threads), so a short sleep.
void SimulatorImp::Claim(unsigned self) {
    while (!TryClaim(self)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimulatorImp::Release() {
    for (;;) {
        if (closeAsked_.load(std::memory_order_relaxed) && closeAsked_.exchange(false)) CloseNow();
        owner_.store(0);
        if (!closeAsked_.load()) return;
        // Asked just after the test above: close before leaving, unless another thread has
        // taken over, which then closes at the end of its step (or is the closer itself).
        if (!TryClaim(imp::CurrentOsThreadId())) return;
    }
}

// At exit, on whichever thread runs the exit: the close, and the simulator thread's fiber given
// back when this is that thread on its own stack. Only after a close that is done: a step left
// to an asynchronous run still switches between its fibers and that main fiber, which then
// stays, as the simulator does.
//
// A kernel thread, worker or run thread that calls exit() never returns to its loop, so it is
// marked as exiting: every join gives it up at once. It may then wait for the close like any
// other thread, and must: the process ends when the exit returns, and threads that the close
// has ended but not yet joined would be left behind unjoined (a thread sanitizer reports them
// as leaked). The pool closes first, from here: a step may be waiting for the pool, maybe for
// the very action that exits. The wait for the stepping thread's close is bounded, for a step
// that never ends.
//
// Threads that a close gave up (busy past its bounded wait) are waited for here, for one more
// bounded wait, so that none still runs when the process's exit-time checks stop the world (a
// leak checker does). When a step still runs, nothing is waited for.
void SimulatorImp::CloseAtExit() {
    exiting_.store(imp::CurrentOsThreadId());
    afterStep_.store(true);  // a thread that steps looks at the end of its step
    if (imp::OnOsThread()) {
        imp::MarkExiting();
        pool_.Close();
    }
    if (!CloseOrLeave()) return;
    imp::WaitForGivenUp(std::chrono::steady_clock::now() + imp::OsThread::JoinBound());
    if (imp::CurrentOsThreadId() == threadId_ && !Fiber::GetCurrent() && mainFiber_) {
        imp::ConvertFiberToThread(mainFiber_);
        mainFiber_ = nullptr;
    }
}

void SimulatorImp::CloseNow() {
    closeAsked_.store(false);
    pool_.Close();
    CloseFibers();
    CloseThreads();
    zero_.Clear();
    sim_.Clear();
    rt_.Clear();
    closes_.fetch_add(1);
}

// Every fiber but the running one is suspended and is freed with its stack. The running one
// (the close was called inside it) is still on its stack: it is ended, and freed after the step.
void SimulatorImp::CloseFibers() {
    Fiber* running = Fiber::GetCurrent();
    for (auto& fiber : fibers_) {
        if (fiber.get() != running) continue;
        imp::FiberControl::End(*fiber);
        endedFiber_ = std::move(fiber);
        afterStep_.store(true);
    }
    fibers_.clear();
    fiberCount_.store(0);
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
    const auto deadline = std::chrono::steady_clock::now() + imp::OsThread::JoinBound();
    for (Thread* thread : threads) imp::ThreadControl::Collect(*thread, deadline);
    std::lock_guard guard(threadsMutex_);
    for (auto& entry : threads_) retired_.push_back(std::move(entry.second));
    threads_.clear();
}

void SimulatorImp::MakeFiber(const ActionFunction& action, unsigned stackSize) {
    if (runLoopActive_.load())
        throw std::logic_error(
            "Simulator: MakeFiber called while RunAsync's thread steps; fibers run on the "
            "simulator thread only, so a model with fibers steps there (Run or Step)");
    fibers_.push_back(std::make_unique<Fiber>(action, mainFiber_, stackSize));
    fiberCount_.store(fibers_.size());
}

// Costs a look at every pending action, and nothing when the queues are empty; the step itself
// pays nothing for it. The queues' own parts belong to the thread that steps: on it (a handler
// deleting a signal), or while nobody steps, when the caller holds the right to step for the
// look, every pending update goes. A thread that deletes a signal while another one steps can
// reach only what waits in the queues' locked incoming lists (what other threads scheduled).
void SimulatorImp::DropPendingUpdatesOf(const void* signal) {
    if (zero_.Empty() && sim_.Empty() && rt_.Empty()) return;
    const unsigned self = imp::CurrentOsThreadId();
    const bool stepping = owner_.load() == self;
    const bool claimed = !stepping && TryClaim(self);
    const bool all = stepping || claimed;
    zero_.DropUpdatesOf(signal, all);
    sim_.DropUpdatesOf(signal, all);
    rt_.DropUpdatesOf(signal, all);
    if (claimed) Release();
}

void imp::DropPendingUpdatesOf(const void* signal) {
    if (SimulatorImp* simulator = gSimulatorImp.load(std::memory_order_acquire))
        simulator->DropPendingUpdatesOf(signal);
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

// By index, and only the fibers made before: a fiber may close the simulator (which empties the
// list) or make fibers (which the simulator does not start) in its first pass.
void SimulatorImp::OnInit() {
    const std::size_t count = fibers_.size();
    for (std::size_t i = 0; i < count && i < fibers_.size(); ++i) fibers_[i]->Resume();
    std::vector<Thread*> threads;
    {
        std::lock_guard guard(threadsMutex_);
        for (auto& entry : threads_) threads.push_back(entry.second.get());
    }
    for (Thread* thread : threads) thread->Resume();
}

void SimulatorImp::OnStop() { stopped_.store(true); }

// A Run ends when its queues are empty, so the step that empties them is an idle one and sleeps
// before the Run returns. For the outermost run that sleep is the pause it has always made (it
// lets kernel threads schedule their next wake-up before the Run looks at the queues). A run
// nested in a handler's step is another matter: the step around it goes on at once, and its
// own loop sleeps if the model is idle then; sleeping in every nested run only delayed each one
// by 10 ms, at every level of nesting.
void SimulatorImp::OnIdle() {
    if (nested_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// ---- Simulator: the exported face; every member forwards.

namespace {
// The log and the trace file are function-local statics too: using them before the simulator
// exists makes them outlive its close at exit, so that the close may still log.
SimulatorImp* MakeSimulatorImp() {
    Log();
    GetTraceFile();
    return new SimulatorImp();
}
}  // namespace

Simulator::Simulator() : imp_(MakeSimulatorImp()) {}

void Simulator::AtExit() { GetSimulator().imp_->CloseAtExit(); }

namespace {
// The simulator, once the first call has made it and begun its start: from then on a call is
// one load, without the static's guard, the start's flag or a stack frame.
std::atomic<Simulator*> gStartedSimulator{nullptr};
}  // namespace

Simulator& GetSimulator() {
    if (Simulator* started = gStartedSimulator.load(std::memory_order_acquire)) return *started;
    // A pointer, not an object: nothing destroys it at exit (see ~Simulator). The close at exit
    // is registered after the log and the trace file were made, so it runs before they go.
    static Simulator* const instance = [] {
        auto* simulator = new Simulator();
        std::atexit(&Simulator::AtExit);
        return simulator;
    }();
    static std::atomic<bool> startPending{true};
    if (startPending.load(std::memory_order_acquire) && startPending.exchange(false))
        instance->imp_->Start();
    gStartedSimulator.store(instance, std::memory_order_release);
    return *instance;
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
    else imp_->ScheduleAfter(action, delay);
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
unsigned Simulator::RunAsync(unsigned stackSize) { return imp_->RunAsync(stackSize); }

void Simulator::Stop() { imp_->eStop_ = true; }
void Simulator::Stop(SimTime::Diff delay) { imp_->eStop_.Set(true, delay); }
void Simulator::Stop(SimTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Stop(TimeT<double>::Diff delay) { imp_->eStop_.Set(true, delay); }
void Simulator::Stop(RealTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Reset() { imp_->Reset(); }
void Simulator::Close() { imp_->Close(); }

}  // namespace ORN
