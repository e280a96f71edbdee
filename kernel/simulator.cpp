// The simulator's queues, signals and step. The worker pool, fibers and kernel threads join it
// later; until then asynchronous actions wait in a plain list that the step's pool phase runs.
//
// A step, in order:
//  1. Real time: when a wall-clock event is due, pulse eRtTick and run every due one.
//  2. Delta: when zero-delay actions wait, pulse eDelta; then run one delta cycle.
//  3. Pool: run what the events handed to the pool.
//  4. Time: when no zero-delay action waits and a timed event does, advance the simulated time to
//     the earliest one, pulse eTick, run every event due at the new time, then the pool again.
//  5. Idle: when neither 1 ran nor 4 advanced and no zero-delay action waits, pulse eIdle, whose
//     first handler sleeps 10 ms.
// A zero-delay action scheduled outside a delta cycle therefore runs in the second step after it.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel/orn_log.h"
#include "kernel/orn_scheduler.h"
#include "kernel/orn_simulator.h"
#include "kernel/scheduler.h"

namespace ORN {

class SimulatorImp : public EventHandler {
public:
    SimulatorImp() : zero_(1000000) {
        Log();  // the log outlives the simulator, which may still report while it closes
        Handler(&SimulatorImp::OnInit) << eInit_;
        Handler(&SimulatorImp::OnIdle) << eIdle_;
        Handler(&SimulatorImp::OnStop) << eStop_;
    }

    ~SimulatorImp() override { Close(); }

    void Start() {
        eInit_ = true;
        eReset_ = true;
    }

    void Step() {
        bool ranRealTime = false;
        bool advanced = false;
        if (realTime_.IsDue()) {
            Pulse(eRtTick_);
            realTime_.Process();
            ranRealTime = true;
        }
        if (!zero_.Empty()) Pulse(eDelta_);
        zero_.Process();
        RunPool();
        if (zero_.Empty() && simTime_.Advance()) {
            advanced = true;
            Pulse(eTick_);
            simTime_.Process();
            RunPool();
        }
        if (!ranRealTime && !advanced && zero_.Empty()) Pulse(eIdle_);
    }

    void Run() {
        while (!Stopped() && !(zero_.Empty() && simTime_.Empty())) Step();
    }
    void Run(SimDiff limit) {
        const SimTime end = simTime_.Now() + limit;
        while (!Stopped() && simTime_.Now() < end && !(zero_.Empty() && simTime_.Empty())) Step();
    }
    void Run(RealDiff limit) {
        const RealTime end = RealTime::Now() + limit;
        while (!Stopped() && !(zero_.Empty() && simTime_.Empty()) && RealTime::Now() < end) Step();
    }
    void Run(SimDiff simLimit, RealDiff realLimit) {
        const SimTime simEnd = simTime_.Now() + simLimit;
        const RealTime realEnd = RealTime::Now() + realLimit;
        while (!Stopped() && simTime_.Now() < simEnd && RealTime::Now() < realEnd) Step();
    }

    void Schedule(const ActionFunction& action, SimDiff diff) {
        if (diff == SimDiff(0))
            zero_.Schedule(action);
        else
            simTime_.Schedule(action, diff);
    }
    void Schedule(const ActionFunction& action, RealDiff diff) {
        if (diff == RealDiff(0.0))
            zero_.Schedule(action);
        else
            realTime_.Schedule(action, diff);
    }
    void Schedule(const ActionFunction& action, SimTime time) { simTime_.Schedule(action, time); }
    void Schedule(const ActionFunction& action, RealTime time) { realTime_.Schedule(action, time); }
    void Enqueue(const ActionFunction& action) { pool_.push_back(action); }

    void Reset() {
        ClearQueues();
        eReset_ = false;
        eReset_ = true;
    }

    void Close() {
        pool_.clear();
        ClearQueues();
    }

    SimTime CurrentSimTime() const { return simTime_.Now(); }

    Simulator::InitSignal eInit_, eReset_, eStop_;
    Simulator::PulseSignal eIdle_, eTick_, eRtTick_, eDelta_;

private:
    static void Pulse(Simulator::PulseSignal& signal) {
        signal = true;
        signal = false;
    }

    bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

    void ClearQueues() {
        zero_.Clear();
        simTime_.Clear();
        realTime_.Clear();
    }

    void RunPool() {
        while (!pool_.empty()) {
            std::vector<ActionFunction> batch;
            batch.swap(pool_);
            for (const ActionFunction& action : batch)
                if (action) imp::RunAction(action);
        }
    }

    void OnInit() {}
    void OnIdle() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
    void OnStop() { stopped_.store(true, std::memory_order_release); }

    std::atomic<bool> stopped_{false};
    ZeroScheduler zero_;
    Scheduler<SimTime> simTime_;
    RtScheduler<RealTime> realTime_;
    std::vector<ActionFunction> pool_;
};

Simulator::Simulator() : imp_(std::make_unique<SimulatorImp>()) {}
Simulator::~Simulator() { imp_->Close(); }

Simulator::InitSignal& Simulator::eInit() { return imp_->eInit_; }
Simulator::InitSignal& Simulator::eReset() { return imp_->eReset_; }
Simulator::InitSignal& Simulator::eStop() { return imp_->eStop_; }
Simulator::PulseSignal& Simulator::eIdle() { return imp_->eIdle_; }
Simulator::PulseSignal& Simulator::eTick() { return imp_->eTick_; }
Simulator::PulseSignal& Simulator::eRtTick() { return imp_->eRtTick_; }
Simulator::PulseSignal& Simulator::eDelta() { return imp_->eDelta_; }

TimeT<unsigned int> Simulator::CurrentSimTime() const { return imp_->CurrentSimTime(); }
RealTime Simulator::CurrentRealTime() const { return RealTime::Now(); }

void Simulator::Schedule(const ActionFunction& action, SimDiff diff) { imp_->Schedule(action, diff); }
void Simulator::Schedule(const ActionFunction& action, RealDiff diff) { imp_->Schedule(action, diff); }
void Simulator::Schedule(const ActionFunction& action, SimTime time) { imp_->Schedule(action, time); }
void Simulator::Schedule(const ActionFunction& action, RealTime time) { imp_->Schedule(action, time); }
void Simulator::Enqueue(const ActionFunction& action) { imp_->Enqueue(action); }

void Simulator::Step() { imp_->Step(); }
void Simulator::Run() { imp_->Run(); }
void Simulator::Run(SimDiff simLimit) { imp_->Run(simLimit); }
void Simulator::Run(RealDiff realLimit) { imp_->Run(realLimit); }
void Simulator::Run(SimDiff simLimit, RealDiff realLimit) { imp_->Run(simLimit, realLimit); }
void Simulator::Stop() { imp_->eStop_ = true; }
void Simulator::Stop(SimDiff diff) { imp_->eStop_.Set(true, diff); }
void Simulator::Stop(SimTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Stop(RealDiff diff) { imp_->eStop_.Set(true, diff); }
void Simulator::Stop(RealTime time) { imp_->eStop_.Set(true, time); }
void Simulator::Reset() { imp_->Reset(); }
void Simulator::Close() { imp_->Close(); }

Simulator& GetSimulator() {
    static Simulator simulator;
    // Starting schedules signal updates, which call GetSimulator again: the flag drops first.
    static std::atomic<bool> startPending{true};
    if (startPending.load(std::memory_order_acquire) && startPending.exchange(false))
        simulator.imp_->Start();
    return simulator;
}

}  // namespace ORN
