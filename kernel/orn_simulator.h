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

    // Closes (which stops an asynchronous run first) and gives the thread's fiber back.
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

    SimTime CurrentSimTime() const;  // any thread, no lock
    RealTime CurrentRealTime() const;
    unsigned GetSimulatorThreadId() const;
    bool IsSimThread() const;
    Thread* GetCurrentThread();  // the kernel thread of the caller, or null
    Fiber* GetCurrentFiber();    // the running fiber, or null on the main fiber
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
    void Enqueue(const ActionFunction& action);  // to the worker pool; dropped after Close

    void Step();
    void Run();
    void Run(SimTime::Diff limit);
    void Run(TimeT<double>::Diff limit);
    void Run(SimTime::Diff simLimit, TimeT<double>::Diff realLimit);
    // Starts a thread that steps until stopped and then closes the simulator; returns its OS
    // thread id (0 when it could not be created). At most once per process; not with fibers.
    // Close stops and joins it.
    unsigned RunAsync(unsigned stackSize);

    void Stop();
    void Stop(SimTime::Diff delay);
    void Stop(SimTime time);
    void Stop(TimeT<double>::Diff delay);
    void Stop(RealTime time);
    void Reset();
    // Any thread, at any time, any number of times. First asks an asynchronous run to stop and
    // waits up to 2 s for its thread, which closes on its way out (one that still steps then
    // is left to close when it ends). Then stops the worker pool (waiting up to 2 s for busy
    // workers, all together; work posted meanwhile is dropped), deletes the fibers, stops the
    // kernel threads (up to 2 s, all together; one still in its action ends quietly at its next
    // Wait) and empties the queues. So Close returns within about 6 s. A Close that meets
    // another one waits for it, or returns at once on a kernel thread or worker. Emptying the
    // queues belongs to the stepping thread: no other thread may be inside Step meanwhile.
    void Close();

private:
    friend ORN_API Simulator& GetSimulator();
    Simulator();

    // Shared with an asynchronous run's thread, which may outlive the bounded wait for it.
    std::shared_ptr<SimulatorImp> imp_;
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
