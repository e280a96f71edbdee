// Fibers: a module's fiber function runs again and again on the simulator thread, each pass
// after waiting for the next delta cycle. Fibers are cooperative: the simulator's main fiber or
// exactly one model fiber runs at a time, and control moves only through Resume (main fiber to
// model fiber) and Suspend (model fiber back to the main fiber).
#pragma once

#include "orn_action.h"
#include "orn_export.h"
#include "orn_time.h"

namespace ORN {

namespace imp {
struct FiberControl;
}

class ORN_API Fiber {
public:
    // mainFiber is the simulator's main fiber (Simulator's conversion of its thread). Throws
    // std::runtime_error "main fiber must be non-0" for a null one and "Failed to create fiber: "
    // with the system's reason when no stack can be had (each fiber's stack takes two of the
    // process's memory mappings, of which the system allows vm.max_map_count: the text gives
    // both counts). A stack size of 0 selects the default (1 MiB, committed lazily).
    //
    // A fiber whose action overflows its stack ends the process by SIGSEGV, as any overflow
    // does, after one line on standard error that names the fiber and its stack size.
    Fiber(const ActionFunction& action, void* mainFiber, unsigned stackSize);
    // Frees the fiber's stack without unwinding it; never called from inside the fiber.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    void Resume();  // from the main fiber only
    // From inside this fiber only; otherwise throws std::runtime_error "invalid Suspend call".
    void Suspend();
    void Sleep(unsigned milliseconds);  // Suspend; the milliseconds are ignored
    bool YieldToOther();                // Suspend, then true
    void Wakeup();                      // Resume
    void Finish();                      // the loop stops before its next pass
    static Fiber* GetCurrent();         // the running fiber; null on the main fiber

private:
    friend void Wait(const SimTime::Diff& delay);
    friend struct imp::FiberControl;  // the simulator's side: its close, its delta cycle

    // What a wait schedules to resume the fiber. One per fiber, since a fiber waits for one
    // thing at a time. The zero-delay wake-up has a member of its own: it only ever runs as an
    // action of a delta cycle, which is what lets a fiber woken by it hand the cycle on.
    class Waker : public EventHandler {
    public:
        explicit Waker(Fiber* fiber) : fiber_(fiber) {}
        void WakeInCycle();
        void Wake();

    private:
        friend class Fiber;
        friend struct imp::FiberControl;
        Fiber* fiber_;  // not owned: the fiber this waker is part of
    };

    static void FiberEntry(void* fiber);
    void Loop();
    void ResumeFromMain(bool forCycle);
    void WaitFor(SimTime::Diff delay);
    Fiber* TakeNextInCycle();

    ActionFunction action_;
    bool finished_ = false;
    bool ended_ = false;         // by a close from inside: the next Wait unwinds the action
    void* fiber_ = nullptr;      // owns: this fiber's execution context
    void* mainFiber_ = nullptr;  // the context Suspend returns to; not owned
    Waker waker_{this};
};

// Waits `delay` of simulated time inside a fiber (on the simulator thread) or a kernel thread:
// a zero delay resumes in the next delta cycle. Anywhere else (the main fiber, a worker, an
// asynchronous run's thread) it throws std::runtime_error before it schedules anything; a delay
// that would pass the last tick of simulated time throws std::out_of_range, and the wait does
// not begin.
ORN_API void Wait(const SimTime::Diff& delay);

namespace imp {
// The simulator's side of its thread's fibers: a new context for the calling thread's own stack
// (owned by the caller), or null when this thread has been converted already.
// ConvertFiberToThread frees it and ends the conversion of the calling thread.
void* ConvertThreadToFiber();
void ConvertFiberToThread(void* mainFiber);
}  // namespace imp

}  // namespace ORN
