// What the simulator needs of its fibers beyond their public face: the switch into a fiber,
// inline where the step makes it, and the close of the fiber that calls it. Internal to the
// kernel.
#pragma once

#include "kernel/fiber_context.h"
#include "kernel/orn_fiber.h"

namespace ORN::imp {

// The running fiber of this thread (null on the main fiber), and whether it runs on behalf of a
// delta cycle: the cycle's own action (the fiber's zero-delay wake-up) resumed it, so the cycle
// goes on only once the fiber suspends. Initial-exec: the library is linked, not loaded late,
// and these are on every switch; plain __thread, since a C++ thread_local declared extern is
// reached through a wrapper call.
extern __thread Fiber* tCurrentFiber __attribute__((tls_model("initial-exec")));
extern __thread bool tRunsForCycle __attribute__((tls_model("initial-exec")));

struct FiberControl {
    // The member of a fiber's zero-delay wake-up.
    static ActionFunction::Member CycleWakeMember() {
        return static_cast<ActionFunction::Member>(&Fiber::Waker::WakeInCycle);
    }
    // What that wake-up does, for the step to do in place of calling it: resume the fiber of
    // the waker on behalf of the running cycle.
    __attribute__((always_inline)) static void ResumeForCycle(EventHandler* waker) {
        static_cast<Fiber::Waker*>(waker)->fiber_->ResumeFromMain(true);
    }

    // Ends the running fiber without freeing it (its stack is in use): the loop does not run
    // its action again, and its next Wait unwinds the action quietly, scheduling nothing.
    static void End(Fiber& fiber);

    // The stack the fiber runs on.
    static const FiberStack& StackOf(const Fiber& fiber) {
        return static_cast<const FiberContext*>(fiber.fiber_)->Stack();
    }
};

}  // namespace ORN::imp

namespace ORN {

// Inline, like the switch it makes: see AsmContext::SwitchTo.
__attribute__((always_inline)) inline void Fiber::ResumeFromMain(bool forCycle) {
    Fiber* previous = imp::tCurrentFiber;
    const bool previousForCycle = imp::tRunsForCycle;
    imp::tCurrentFiber = this;
    imp::tRunsForCycle = forCycle;
    static_cast<imp::FiberContext*>(mainFiber_)->SwitchTo(*static_cast<imp::FiberContext*>(fiber_));
    imp::tCurrentFiber = previous;
    imp::tRunsForCycle = previousForCycle;
}

}  // namespace ORN
