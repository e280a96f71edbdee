#pragma once
// The zero-delay queue: actions that run in the simulator's next delta cycles.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "orn_action.h"
#include "orn_export.h"

namespace ORN {

// Any thread may Schedule; Process, Clear and Empty belong to the thread that steps the
// simulator. Actions never run under the queue's lock.
class ORN_API ZeroScheduler {
public:
    // Both buffers have room for count actions, so that steady delta cycles allocate nothing.
    explicit ZeroScheduler(unsigned count);
    ~ZeroScheduler();
    ZeroScheduler(const ZeroScheduler&) = delete;
    // Each queue keeps its own lists: assignment changes nothing, so that nothing is shared by
    // two owners (and so freed twice).
    ZeroScheduler& operator=(const ZeroScheduler&) { return *this; }

    // Appends action for a later delta cycle; an empty action is ignored. An action added while
    // a cycle runs runs in the next Process; one added between two calls runs in the second.
    void Schedule(const ActionFunction& action);
    // One delta cycle: runs the current list, then takes in what was scheduled meanwhile.
    // Nothing is caught: after an exception the next call goes on behind the action that threw.
    void Process();
    // Process in two parts, for the simulator's step, which runs some actions itself. RunUntil
    // runs the cycle's actions in order up to the first whose member is `stopAt`: that one is
    // taken from the cycle without being run, and its target is returned; at the cycle's end it
    // returns null. The caller marks itself as the draining thread. EndCycle then takes in what
    // was scheduled meanwhile. Nothing is caught, as in Process.
    EventHandler* RunUntil(ActionFunction::Member stopAt) {
        while (next_ != end_) {
            const ActionFunction& action = *next_++;
            if (action.GetMember() == stopAt) return action.GetTarget();
            action();
        }
        return nullptr;
    }
    // Inline: at the end of almost every cycle nothing came from other threads, and the drained
    // buffer and own_ then only trade places.
    void EndCycle() {
        if (incomingCount_.load(std::memory_order_acquire) != 0) {
            EndCycleWithIncoming();
            return;
        }
        ActionFunction* const drained = run_;
        ActionFunction* const drainedCap = runCap_;
        next_ = run_ = ownBegin_;
        end_ = ownEnd_;
        runCap_ = ownCap_;
        ownBegin_ = ownEnd_ = drained;
        ownCap_ = drainedCap;
    }
    // True when no action waits; takes no lock. Inline: the simulator asks several times a step.
    bool Empty() const {
        return next_ == end_ && ownEnd_ == ownBegin_ &&
               incomingCount_.load(std::memory_order_acquire) == 0;
    }
    // Drops every waiting action without running it (pending signal updates are freed). Called
    // from a running action it ends the cycle after that action.
    void Clear();
    // Drops (and frees) the waiting updates of that signal; the other actions keep their order.
    // Those that other threads scheduled always; with `all`, on the thread that steps (or while
    // nobody steps), also the stepping thread's own.
    void DropUpdatesOf(const void* signal, bool all);

    // For the kernel's own hot paths, on the thread that drains the simulator's queues, while it
    // drains (the caller makes sure). ScheduleWhileDraining appends the action of a non-null
    // target and member as Schedule does from that thread; it takes the two parts rather than an
    // action, so that the entry is written in place: copying an action that the caller has just
    // written to its stack would read 16 bytes at once from two 8-byte stores still in flight,
    // and such a load waits until they have reached the cache. TakeNextIf takes the running
    // cycle's next action when its member is `member` (the cycle then does not run it) and
    // returns the action's target; otherwise it returns null and changes nothing.
    void ScheduleWhileDraining(EventHandler* target, ActionFunction::Member member) {
        if (ownEnd_ == ownCap_) {
            GrowOwn(target, member);
            return;
        }
        new (ownEnd_++) ActionFunction(target, member);
    }
    EventHandler* TakeNextIf(ActionFunction::Member member) {
        if (next_ == end_ || next_->GetMember() != member) return nullptr;
        return (next_++)->GetTarget();
    }

private:
    // Two buffers, owned, trade places at the end of every cycle: the running one holds the
    // delta cycle being run, [next_, end_) the actions still to run (a pair of pointers, because
    // the delta loop and Empty test them on every action and every step); own_ holds what the
    // stepping thread schedules while it drains. Only the stepping thread touches them. They are
    // bare pointers rather than vectors, so that the trade moves five of them instead of swapping
    // six and clearing. Other threads add to incoming_ under the lock.
    // The rare halves, out of line so that the inline halves stay small enough for the step and
    // a signal's update to take in without saving registers.
    void EndCycleWithIncoming();
    void GrowOwn(EventHandler* target, ActionFunction::Member member);
    ActionFunction* run_ = nullptr;  // the running buffer, of room up to runCap_
    ActionFunction* runCap_ = nullptr;
    const ActionFunction* next_ = nullptr;
    const ActionFunction* end_ = nullptr;
    ActionFunction* ownBegin_ = nullptr;  // own_: [ownBegin_, ownEnd_), of room up to ownCap_
    ActionFunction* ownEnd_ = nullptr;
    ActionFunction* ownCap_ = nullptr;
    std::mutex mutex_;
    std::vector<ActionFunction> incoming_;
    std::atomic<std::size_t> incomingCount_{0};
};

}  // namespace ORN
