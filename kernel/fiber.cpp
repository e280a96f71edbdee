#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kernel/delta_queue.h"
#include "kernel/drain_mark.h"
#include "kernel/fiber_context.h"
#include "kernel/fiber_control.h"
#include "kernel/fiber_overflow.h"
#include "kernel/orn.h"
#include "kernel/loop_exit.h"
#include "kernel/thread_control.h"

namespace ORN {
namespace {

using imp::FiberContext;

using imp::tCurrentFiber;
using imp::tRunsForCycle;

// Plain flags only: thread-local objects with destructors die before the statics at exit, and
// the simulator, a static, gives its thread's fiber back in its own destructor.
__attribute__((tls_model("initial-exec"))) thread_local bool tThreadIsFiber = false;

FiberContext* Context(void* p) { return static_cast<FiberContext*>(p); }

// A number read from a file of /proc, or -1.
long ProcNumber(const char* path) {
    std::ifstream in(path);
    long value = -1;
    return in >> value ? value : -1;
}

long MappingCount() {
    std::ifstream in("/proc/self/maps");
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// Why a fiber could not be made, with the limit that is usually the cause: every fiber's stack
// takes two memory mappings, and a process may hold vm.max_map_count of them (about 32,000 fibers
// at the usual 65,530).
std::string CreationFailure(std::error_code error, unsigned stackSize) {
    std::string text = "Failed to create fiber: " + error.message() + " (a stack of " +
                       std::to_string(stackSize == 0 ? imp::kDefaultFiberStack : stackSize) +
                       " bytes; the process holds " + std::to_string(MappingCount()) +
                       " memory mappings";
    if (const long limit = ProcNumber("/proc/sys/vm/max_map_count"); limit >= 0)
        text += ", and the system allows " + std::to_string(limit) + " (vm.max_map_count)";
    return text + ")";
}

}  // namespace

namespace imp {

__thread Fiber* tCurrentFiber = nullptr;
__thread bool tRunsForCycle = false;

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
    } catch (const std::system_error& e) {
        throw std::runtime_error(CreationFailure(e.code(), stackSize));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(
            CreationFailure(std::make_error_code(std::errc::not_enough_memory), stackSize));
    }
    imp::WatchFiberStackOverflow();
}

Fiber::~Fiber() {
    finished_ = true;
    delete Context(fiber_);
}

void Fiber::Resume() { ResumeFromMain(false); }

void Fiber::Waker::WakeInCycle() { fiber_->ResumeFromMain(true); }

void Fiber::Waker::Wake() { fiber_->Resume(); }

// The next action of the running delta cycle, taken from it when it is a fiber's zero-delay
// wake-up: that fiber; otherwise null.
inline Fiber* Fiber::TakeNextInCycle() {
    EventHandler* waker = imp::gDeltaQueue->TakeNextIf(imp::FiberControl::CycleWakeMember());
    return waker ? static_cast<Waker*>(waker)->fiber_ : nullptr;
}

// A wait on the running fiber: schedule the fiber's own wake-up, then suspend. Nothing here
// needs the simulator's lookups of the generic Wait: the fiber is known, its waker is part of it,
// and a zero delay goes straight to the delta queue.
//
// Suspending normally means switching back to the main fiber, whose delta cycle then runs its
// next action. When this fiber runs on behalf of that cycle and the next action is another
// fiber's zero-delay wake-up, the main fiber would do nothing but switch to that fiber: so this
// fiber takes the action from the cycle and switches to that fiber itself. The actions run in
// the same order, on the same thread, and a wait costs one switch instead of two. The cycle
// itself (which runs on the main fiber) sees only that its next action has run. Both ways share
// one switch, so that fibers waiting in their loops all sit at one resume address, which the
// processor then predicts when one hands over to the next.
inline void Fiber::WaitFor(SimTime::Diff delay) {
    if (ended_) throw imp::LoopExit{};
    if (delay == SimTime::Diff(0)) {
        const auto wake = static_cast<ActionFunction::Member>(&Waker::WakeInCycle);
        if (ZeroScheduler* delta = imp::tDrainingDeltaQueue)
            delta->ScheduleWhileDraining(&waker_, wake);
        else GetSimulator().Schedule(ActionFunction(&waker_, wake), delay);
    } else
        GetSimulator().Schedule(
            ActionFunction(&waker_, static_cast<ActionFunction::Member>(&Waker::Wake)), delay);
    void* to = mainFiber_;
    if (Fiber* next = tRunsForCycle ? TakeNextInCycle() : nullptr) {
        tCurrentFiber = next;
        to = next->fiber_;
    }
    Context(fiber_)->SwitchTo(*Context(to));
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
            WaitFor(SimTime::Diff(0));
            action_();
        }
    } catch (const imp::LoopExit&) {
        // ended by a close: nothing to report
    } catch (...) {
        Log() << "\nFiber (" << static_cast<const void*>(GetCurrent()) << ") thrown exception: ";
        imp::ReportException(action_);
    }
}

void imp::FiberControl::End(Fiber& fiber) {
    fiber.finished_ = true;
    fiber.ended_ = true;
}

void Wait(const SimTime::Diff& delay) {
    if (Fiber* fiber = tCurrentFiber) {
        fiber->WaitFor(delay);
        return;
    }
    // Not on a fiber: on the simulator thread that is the main fiber, with nothing to suspend.
    Simulator& simulator = GetSimulator();
    Thread* thread = simulator.IsSimThread() ? nullptr : simulator.GetCurrentThread();
    if (!thread) throw std::runtime_error("Wait called outside a fiber or kernel thread");
    imp::ThreadControl::Wait(*thread, simulator, delay);
}

}  // namespace ORN
