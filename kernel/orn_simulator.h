// The simulator: the kernel's single engine. It owns the zero-delay queue, the simulated-time
// and real-time event heaps, the seven kernel signals, the worker pool, and every fiber and
// kernel thread that modules create; it advances the model one step at a time.
//
// There is one simulator per process. GetSimulator creates it on first use, on the calling
// thread, which becomes the simulator thread (and its main fiber): steps, events, signal
// updates and all fibers run there, unless the run was started with RunAsync.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "orn_action.h"
#include "orn_event.h"
#include "orn_export.h"
#include "orn_signal.h"
#include "orn_time.h"

namespace ORN {

class Fiber;
class Thread;
class SimulatorImp;

class ORN_API Simulator {
public:
    using InitSignal = Signal<bool, Event, std::greater<bool>>;
    using PulseSignal = DirectSignal<bool, Event, std::greater<bool>>;

    // Never destroyed: at exit the simulator is closed and gives its thread's fiber back (kept
    // when an asynchronous run still steps), but it stays in place, so that a thread that
    // outlived the close's bounded waits (an asynchronous run still in its step, a worker or
    // kernel thread still in its action) finds a closed simulator, never a destroyed one, when
    // it calls GetSimulator. The log and the process's trace file stay in place too.
    ~Simulator() = delete;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    InitSignal& eInit();
    InitSignal& eReset();
    InitSignal& eStop();
    PulseSignal& eIdle();
    PulseSignal& eTick();
    PulseSignal& eRtTick();
    PulseSignal& eDelta();

    SimTime CurrentSimTime() const;  // any thread, no lock
    RealTime CurrentRealTime() const;
    unsigned GetSimulatorThreadId() const;
    bool IsSimThread() const;
    Thread* GetCurrentThread();  // the kernel thread of the caller, or null
    Fiber* GetCurrentFiber();    // the running fiber, or null on the main fiber
    Thread* GetCurrentTF(Thread*);
    Fiber* GetCurrentTF(Fiber*);

    // Called by the stepping thread, before eInit fires (module construction). MakeFiber passes
    // on the Fiber constructor's std::runtime_error (with the system's reason when no stack can
    // be had).
    void MakeFiber(const ActionFunction& action, unsigned stackSize);
    void MakeThread(const ActionFunction& action, unsigned stackSize);

    // Any thread. A zero Diff goes to the zero-delay queue; empty actions are dropped. A delay
    // that would pass the last tick of simulated time (4294967295) throws std::out_of_range,
    // as do the delayed signal assignments, Stop and Wait that schedule through it.
    void Schedule(const ActionFunction& action, SimTime::Diff delay);
    void Schedule(const ActionFunction& action, TimeT<double>::Diff delay);
    void Schedule(const ActionFunction& action, SimTime time);
    void Schedule(const ActionFunction& action, RealTime time);
    void Enqueue(const ActionFunction& action);  // to the worker pool; dropped after Close

    // One thread steps at a time: a Step or Run started while another thread steps or closes
    // waits until that thread is done. They throw std::logic_error instead:
    //  - from an action of the worker pool (ExecuteAsync, BindAsync, Enqueue): the step waits for
    //    the pool's actions, so that wait could never end;
    //  - inside a fiber: only the main fiber steps, since it is the one that resumes the fibers;
    //  - on any thread but the simulator thread while fibers exist: a fiber runs on the stack of
    //    the thread that steps, and would move to that thread (RunAsync is for models without
    //    fibers);
    //  - nested more than 200 deep: from an action or event handler on the stepping thread's main
    //    fiber they step on, nested in the running step, up to that depth.
    // Once another thread runs the process's exit (exit() on a kernel thread or in a pool job), a
    // Step or Run on any thread but the asynchronous run's does not return: it makes the exit's
    // close and then waits for the process to end with that exit's status. On the thread that
    // runs the exit, once the simulator's own exit handler has closed it, they return at once
    // (exit handlers registered before the simulator started run after that one).
    //
    // What reaches them: an exception thrown by an action scheduled directly on a queue
    // (Schedule, EventHandler::Schedule) leaves the step and every Step or Run that called it.
    // An action bound to an event or signal, a pool job, a fiber and a kernel thread have theirs
    // caught where they run and reported to the log through the target's OnException; the run
    // goes on (a fiber or kernel thread stops repeating its action). One exception of a direct
    // action stops at Run: the refusal of a delay past the last tick (a clock at the top of
    // simulated time) ends the Run there, reported in the log as the action's target reports
    // an exception and in one line on standard error; a Step still passes it on.
    //
    // An exception that nothing catches (one that leaves Run into a main without a handler, or
    // one that reaches a noexcept frame) ends the program by std::terminate as always, but first
    // one line on standard error names it and the simulated time, the trace file is written and
    // the log flushed (uncaught_end.h).
    //
    // SIGTERM and SIGINT, where the program left their default action in place when the
    // simulator started, end the run at the end of the current step: the simulator closes, the
    // log and the trace file are written, and the process ends by that signal. A child forked
    // without exec starts with their default action.
    //
    // A run limited in simulated time measures its span from its start. Simulated time never
    // passes 4294967295 (an event past it runs at that time, see orn_time.h), so a span that
    // would end beyond it is refused with std::out_of_range before anything runs.
    //
    // Run() ends only when the queues are empty: a model that keeps making zero-time work (a
    // signal that toggles itself) keeps it busy for ever at one time, and so does Run(d), since
    // time does not move. A real-time limit (Run(d, real)), a runner's time-out or SIGTERM ends
    // such a run.
    void Step();
    void Run();
    void Run(SimTime::Diff limit);
    void Run(TimeT<double>::Diff limit);
    void Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit);
    // Starts a thread that steps until stopped and then closes the simulator; returns its OS
    // thread id (0 when it could not be created). At most once per process. Not with fibers: it
    // throws std::logic_error while fibers exist, and MakeFiber throws it while the thread
    // steps. Close stops and joins it.
    unsigned RunAsync(unsigned stackSize);

    void Stop();
    void Stop(SimTime::Diff delay);
    void Stop(SimTime time);
    void Stop(TimeT<double>::Diff delay);
    void Stop(RealTime time);
    void Reset();
    // Stops an asynchronous run (waiting up to 2 s for its thread, which closes on its way out;
    // one still in its step then is left to close when that step ends), stops the worker pool
    // (up to 2 s for busy workers, all together; work posted meanwhile is dropped), deletes the
    // fibers, stops the kernel threads (up to 2 s, all together; one still in its action ends
    // quietly at its next Wait) and empties the queues. A second Close finds nothing to do.
    //
    // Any thread, at any time, any number of times. The close itself is made by one thread at a
    // time and never beside a running step, so it races with nothing:
    //  - On the thread that steps (inside a step, in an action or event handler, or between
    //    steps) it closes at once. Inside a fiber too, except that the calling fiber is only
    //    ended: its action goes on until it returns or until its next Wait, which ends it
    //    quietly, and the fiber is freed once the step is back on the simulator's own stack.
    //  - From another thread while a Step or Run is under way, it asks the stepping thread to
    //    close at the end of its current step. A kernel thread or a pool worker returns at once
    //    (the close waits for those threads in turn); any other thread waits until it is done.
    //  - From any thread while nobody steps, it closes at once on the calling thread; a Step or
    //    Run that starts meanwhile waits for it.
    // The waits are bounded as above, so a Close returns within about 6 s (a caller waiting for
    // the stepping thread waits for its current step as well).
    void Close();

private:
    friend ORN_API Simulator& GetSimulator();
    Simulator();
    static void AtExit();

    SimulatorImp* const imp_;  // owns, for good: see the destructor
};

// The process's simulator, created and started on first use.
ORN_API Simulator& GetSimulator();

template <class T, class Time>
void EventHandler::Schedule(void (T::*member)(), Time time) {
    GetSimulator().Schedule(ActionFunction(this, static_cast<ActionFunction::Member>(member)),
                            time);
}

template <class S>
template <class Time>
void imp::SignalHandler<S>::ScheduleSelf(Time time) {
    if constexpr (std::is_same_v<Time, SimTime::Diff>) ScheduleAfter(time);
    else GetSimulator().Schedule(ActionFunction(this, ScheduledMember()), time);
}

}  // namespace ORN
