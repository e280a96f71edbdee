// Waiting for simulated time, in a fiber or in a kernel thread. Internal to the kernel.
#pragma once

#include "kernel/orn.h"

namespace ORN::imp {

// Thrown out of a kernel thread's Sleep once the thread is asked to stop; its loop ends quietly.
struct ThreadExit {};

// Lives on the waiting fiber's or thread's stack for one wait: schedules its own wake-up after
// the delay, then puts the target to sleep until that wake-up runs in a step.
template <class T>
class Waiter : public EventHandler {
public:
    Waiter(Simulator& simulator, const SimTime::Diff& delay, T* target) : target_(target) {
        simulator.Schedule(
            ActionFunction(this, static_cast<ActionFunction::Member>(&Waiter::Wakeup)), delay);
        target_->Sleep(1);
    }
    void Wakeup() { target_->Wakeup(); }

private:
    T* target_;
};

}  // namespace ORN::imp
