#include <memory>
#include <new>
#include <stdexcept>

#include "kernel/fiber_context.h"
#include "kernel/orn.h"
#include "kernel/waiter.h"

namespace ORN {
namespace {

using imp::FiberContext;

// Initial-exec: the library is linked, not loaded late, and these are on every switch.
__attribute__((tls_model("initial-exec"))) thread_local Fiber* tCurrentFiber = nullptr;
// Plain flags only: thread-local objects with destructors die before the statics at exit, and
// the simulator, a static, gives its thread's fiber back in its own destructor.
__attribute__((tls_model("initial-exec"))) thread_local bool tThreadIsFiber = false;

FiberContext* Context(void* p) { return static_cast<FiberContext*>(p); }

}  // namespace

namespace imp {

void* ConvertThreadToFiber() {
    if (tThreadIsFiber) return nullptr;
    auto* context = new FiberContext();
    tThreadIsFiber = true;
    return context;
}

void ConvertFiberToThread(void* mainFiber) {
    delete Context(mainFiber);
    tThreadIsFiber = false;
}

}  // namespace imp

Fiber::Fiber(const ActionFunction& action, void* mainFiber, unsigned stackSize)
    : action_(action), mainFiber_(mainFiber) {
    if (!mainFiber_) throw std::runtime_error("main fiber must be non-0");
    try {
        fiber_ = new FiberContext(stackSize, &Fiber::FiberEntry, this);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Failed to create fiber");
    }
}

Fiber::~Fiber() {
    finished_ = true;
    delete Context(fiber_);
}

void Fiber::Resume() {
    Fiber* previous = tCurrentFiber;
    tCurrentFiber = this;
    Context(mainFiber_)->SwitchTo(*Context(fiber_));
    tCurrentFiber = previous;
}

void Fiber::Suspend() {
    if (!fiber_ || !mainFiber_ || fiber_ == mainFiber_ || tCurrentFiber != this)
        throw std::runtime_error("invalid Suspend call");
    Context(fiber_)->SwitchTo(*Context(mainFiber_));
}

void Fiber::Sleep(unsigned) { Suspend(); }

bool Fiber::YieldToOther() {
    Suspend();
    return true;
}

void Fiber::Wakeup() { Resume(); }

void Fiber::Finish() { finished_ = true; }

Fiber* Fiber::GetCurrent() { return tCurrentFiber; }

void Fiber::FiberEntry(void* fiber) {
    auto* self = static_cast<Fiber*>(fiber);
    if (self) self->Loop();
    // A fiber's routine must not return: hand control back for good. If anything resumes the
    // fiber again, it goes straight back without running its action.
    for (;;) Context(self->fiber_)->SwitchTo(*Context(self->mainFiber_));
}

void Fiber::Loop() {
    try {
        while (!finished_) {
            Wait(SimTime::Diff(0));
            action_();
        }
    } catch (...) {
        Log() << "\nFiber (" << static_cast<const void*>(GetCurrent()) << ") thrown exception: ";
        action_.OnException();
    }
}

void Wait(const SimTime::Diff& delay) {
    Simulator& simulator = GetSimulator();
    if (simulator.IsSimThread()) {
        Fiber* fiber = simulator.GetCurrentFiber();
        if (!fiber) throw std::runtime_error("Wait called outside a fiber or kernel thread");
        imp::Waiter<Fiber> waiter(simulator, delay, fiber);
    } else {
        Thread* thread = simulator.GetCurrentThread();
        if (!thread) throw std::runtime_error("Wait called outside a fiber or kernel thread");
        imp::Waiter<Thread> waiter(simulator, delay, thread);
    }
}

}  // namespace ORN
