// Pending signal updates are the kernel's most frequent allocation: one per delayed assignment,
// freed when it has been applied. Freed handlers go to a free list of the freeing thread (the
// stepping thread, mostly), from which the next assignment on that thread takes its memory
// again. Lists are kept per 16-byte size class and capped, so that handlers made on other
// threads and freed here cannot pile up.

#include <cstdint>
#include <new>

#include "kernel/delta_queue.h"
#include "kernel/drain_mark.h"
#include "kernel/orn_signal.h"
#include "kernel/orn_simulator.h"

namespace ORN {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;  // up to 256 bytes
constexpr unsigned kKeepPerClass = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it stays usable after the thread's destructors have run (a static that is
// destroyed at exit may still free a pending handler): closed then sends every block to the heap.
struct FreeLists {
    FreeBlock* heads[kClasses];
    unsigned counts[kClasses];
    bool releaserArmed;
    bool closed;
};

// The library is linked at program start, so its thread-local data can live in the static TLS
// block and be reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local FreeLists t_freeLists{};

// Gives the lists back to the heap when the thread ends.
struct FreeListsReleaser {
    ~FreeListsReleaser() {
        FreeLists& lists = t_freeLists;
        lists.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = lists.heads[c]) {
                lists.heads[c] = block->next;
                ::operator delete(block);
            }
            lists.counts[c] = 0;
        }
    }
};

thread_local FreeListsReleaser t_freeListsReleaser;

std::size_t SizeClass(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

SignalBase::~SignalBase() = default;

namespace imp {

// Draining means the simulator's thread inside one of its queues; a queue of a test may drain
// before any simulator exists, and then GetSimulator makes one. The usual case (a handler that
// writes a signal) is one append; everything else goes through the simulator, out of line, so
// that the usual case needs no stack frame.
void SignalHandlerBase::ScheduleAfter(SimTime::Diff delay) {
    if (delay == SimTime::Diff(0) && IsDrainingThread()) {
        if (ZeroScheduler* queue = gDeltaQueue) {
            queue->ScheduleWhileDraining(this, ScheduledMember());
            return;
        }
    }
    ScheduleThroughSimulator(delay);
}

void SignalHandlerBase::ScheduleThroughSimulator(SimTime::Diff delay) {
    GetSimulator().Schedule(ActionFunction(this, ScheduledMember()), delay);
}

void* SignalHandlerBase::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kClasses) return ::operator new(size);
    FreeLists& lists = t_freeLists;
    if (FreeBlock* block = lists.heads[sizeClass]) {
        lists.heads[sizeClass] = block->next;
        --lists.counts[sizeClass];
        return block;
    }
    if (!lists.releaserArmed && !lists.closed) {
        // Armed by an allocation, never by a free: a thread's first free may come from a static
        // destroyed at exit, when a new thread-exit destructor would no longer run in order.
        lists.releaserArmed = true;
        static_cast<void>(&t_freeListsReleaser);  // constructs it, so that it runs at thread end
    }
    return ::operator new((sizeClass + 1) * kGranule);
}

void SignalHandlerBase::operator delete(void* pointer, std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    FreeLists& lists = t_freeLists;
    if (sizeClass >= kClasses || !lists.releaserArmed || lists.closed ||
        lists.counts[sizeClass] >= kKeepPerClass) {
        ::operator delete(pointer);
        return;
    }
    FreeBlock* block = static_cast<FreeBlock*>(pointer);
    block->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = block;
    ++lists.counts[sizeClass];
}

void DropAction(const ActionFunction& action) {
    if (action && action.GetMember() == SignalHandlerBase::ScheduledMember()) {
        static_cast<SignalHandlerBase*>(action.GetTarget())->Discard();
    }
}

}  // namespace imp
}  // namespace ORN
