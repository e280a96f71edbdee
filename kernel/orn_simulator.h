#pragma once
// The process's one simulator: its queues, its seven signals and its step.

#include <functional>
#include <memory>

#include "orn_action.h"
#include "orn_event.h"
#include "orn_export.h"
#include "orn_signal.h"
#include "orn_time.h"

namespace ORN {

class SimulatorImp;

class ORN_API Simulator {
public:
    using InitSignal = Signal<bool, Event, std::greater<bool>>;
    using PulseSignal = DirectSignal<bool, Event, std::greater<bool>>;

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

    // Any thread.
    TimeT<unsigned int> CurrentSimTime() const;
    RealTime CurrentRealTime() const;

    // Any thread. A zero diff goes to the zero-delay queue; absolute times are not compared with
    // the current time; an empty action is ignored.
    void Schedule(const ActionFunction& action, TimeT<unsigned int>::Diff diff);
    void Schedule(const ActionFunction& action, TimeT<double>::Diff diff);
    void Schedule(const ActionFunction& action, TimeT<unsigned int> time);
    void Schedule(const ActionFunction& action, RealTime time);
    // Any thread: hands the action to the worker pool.
    void Enqueue(const ActionFunction& action);

    void Step();
    void Run();
    void Run(TimeT<unsigned int>::Diff simLimit);
    void Run(TimeT<double>::Diff realLimit);
    void Run(TimeT<unsigned int>::Diff simLimit, TimeT<double>::Diff realLimit);
    void Stop();
    void Stop(TimeT<unsigned int>::Diff diff);
    void Stop(TimeT<unsigned int> time);
    void Stop(TimeT<double>::Diff diff);
    void Stop(RealTime time);
    void Reset();
    void Close();

private:
    friend ORN_API Simulator& GetSimulator();
    Simulator();
    std::unique_ptr<SimulatorImp> imp_;  // owned
};

// The simulator, created and started on the first call; the creating thread steps it.
ORN_API Simulator& GetSimulator();

template <class T, class Time>
void EventHandler::Schedule(void (T::*member)(), Time time) {
    GetSimulator().Schedule(ActionFunction(this, static_cast<ActionFunction::Member>(member)), time);
}

template <class S>
template <class Time>
void imp::SignalHandler<S>::ScheduleSelf(Time time) {
    GetSimulator().Schedule(ActionFunction(this, ScheduledMember()), time);
}

}  // namespace ORN
