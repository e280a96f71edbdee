// The simulator: the kernel's single engine. It owns the zero-delay queue, the simulated-time
// and real-time event heaps, the seven kernel signals, the worker pool, and every fiber and
// kernel thread that modules create; it advances the model one step at a time.
//
// There is one simulator per process. GetSimulator creates it on first use, on the calling
// thread, which becomes the simulator thread (and its main fiber): steps, events, signal
// updates and all fibers run there, unless the run was started with RunAsync.
#pragma once

#include <functional>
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

    // Stops an asynchronous run's thread, closes, gives the thread's fiber back.
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    InitSignal& eInit();
    InitSignal& eReset();
    InitSignal& eStop();
    PulseSignal& eIdle();
    PulseSignal& eTick();
    PulseSignal& eRtTick();
    PulseSignal& eDelta();

    SimTime CurrentSimTime() const;          // any thread, no lock
    RealTime CurrentRealTime() const;
    unsigned GetSimulatorThreadId() const;
    bool IsSimThread() const;
    Thread* GetCurrentThread();              // the kernel thread of the caller, or null
    Fiber* GetCurrentFiber();                // the running fiber, or null on the main fiber
    Thread* GetCurrentTF(Thread*);
    Fiber* GetCurrentTF(Fiber*);

    // Called by the stepping thread, before eInit fires (module construction). MakeFiber passes
    // on the Fiber constructor's std::runtime_error.
    void MakeFiber(const ActionFunction& action, unsigned stackSize);
    void MakeThread(const ActionFunction& action, unsigned stackSize);

    // Any thread. A zero Diff goes to the zero-delay queue; empty actions are dropped.
    void Schedule(const ActionFunction& action, SimTime::Diff delay);
    void Schedule(const ActionFunction& action, TimeT<double>::Diff delay);
    void Schedule(const ActionFunction& action, SimTime time);
    void Schedule(const ActionFunction& action, RealTime time);
    void Enqueue(const ActionFunction& action);   // to the worker pool; dropped after Close

    void Step();
    void Run();
    void Run(SimTime::Diff limit);
    void Run(TimeT<double>::Diff limit);
    void Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit);
    // Starts a thread that steps until stopped and then closes the simulator; returns its OS
    // thread id (0 when it could not be created). At most once per process; not with fibers.
    unsigned RunAsync(unsigned stackSize);

    void Stop();
    void Stop(SimTime::Diff delay);
    void Stop(SimTime time);
    void Stop(TimeT<double>::Diff delay);
    void Stop(RealTime time);
    void Reset();
    void Close();

private:
    friend ORN_API Simulator& GetSimulator();
    Simulator();

    SimulatorImp* imp_;   // owns
};

// The process's simulator, created and started on first use.
ORN_API Simulator& GetSimulator();

template <class T, class Time>
void EventHandler::Schedule(void (T::*member)(), Time time) {
    GetSimulator().Schedule(ActionFunction(this, static_cast<ActionFunction::Member>(member)), time);
}

template <class S>
template <class Time>
void imp::SignalHandler<S>::ScheduleSelf(Time time) {
    if constexpr (std::is_same_v<Time, SimTime::Diff>)
        ScheduleAfter(time);
    else
        GetSimulator().Schedule(ActionFunction(this, ScheduledMember()), time);
}

}  // namespace ORN
