// Pending signal updates are the kernel's most frequent allocation: one per delayed assignment,
// freed when it has been applied. Freed handlers go to a free list of the freeing thread (the
// stepping thread, mostly), from which the next assignment on that thread takes its memory
// again. Lists are kept per 16-byte size class and capped, so that handlers made on other
// threads and freed here cannot pile up.

#include <cstdint>
#include <new>

#include "kernel/orn_signal.h"
#include "kernel/orn_simulator.h"

namespace ORN {

namespace imp {
__thread PendingFreeLists tPendingFreeLists{};
}  // namespace imp

namespace {

using imp::PendingFreeLists;

// Gives the lists back to the heap when the thread ends; from then on freed blocks go to the
// heap too (a static destroyed at exit may still free a pending handler).
struct FreeListsReleaser {
    ~FreeListsReleaser() {
        PendingFreeLists& lists = imp::tPendingFreeLists;
        lists.keeping = false;
        lists.closed = true;
        for (std::size_t c = 0; c < PendingFreeLists::kClasses; ++c) {
            while (PendingFreeLists::Block* block = lists.heads[c]) {
                lists.heads[c] = block->next;
                ::operator delete(block);
            }
            lists.counts[c] = 0;
        }
    }
};

thread_local FreeListsReleaser t_freeListsReleaser;

}  // namespace

SignalBase::~SignalBase() = default;

namespace imp {

// Every update the inline path leaves: a later one, or a zero-delay one made while this thread
// drains none of the simulator's queues. A queue of a test may drain before any simulator
// exists; GetSimulator then makes one.
void SignalHandlerBase::ScheduleThroughSimulator(SimTime::Diff delay) {
    GetSimulator().Schedule(ActionFunction(this, ScheduledMember()), delay);
}

void* SignalHandlerBase::NewFromHeap(std::size_t size) {
    const std::size_t sizeClass = PendingFreeLists::SizeClass(size);
    if (sizeClass >= PendingFreeLists::kClasses) return ::operator new(size);
    PendingFreeLists& lists = tPendingFreeLists;
    if (!lists.keeping && !lists.closed) {
        // Armed by an allocation, never by a free: a thread's first free may come from a static
        // destroyed at exit, when a new thread-exit destructor would no longer run in order.
        lists.keeping = true;
        static_cast<void>(&t_freeListsReleaser);  // constructs it, so that it runs at thread end
    }
    return ::operator new((sizeClass + 1) * PendingFreeLists::kGranule);
}

void DropAction(const ActionFunction& action) {
    if (action && action.GetMember() == SignalHandlerBase::ScheduledMember()) {
        static_cast<SignalHandlerBase*>(action.GetTarget())->Discard();
    }
}

}  // namespace imp
}  // namespace ORN
