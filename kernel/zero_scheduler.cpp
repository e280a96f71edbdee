// The zero-delay queue keeps three lists. The current list is the delta cycle being run; only the
// stepping thread touches it. What the stepping thread schedules while it drains a queue goes to
// its own list without a lock (the hot path: a handler that writes a signal); what other threads
// schedule goes to the incoming list under the lock. At the end of a cycle both become the next
// current list, incoming first, since those actions were scheduled earlier or concurrently.

#include <mutex>
#include <vector>

#include "kernel/drain_mark.h"
#include "kernel/orn_scheduler.h"
#include "kernel/orn_signal.h"

namespace ORN {

namespace imp {
__thread bool t_draining = false;
}  // namespace imp

ZeroScheduler::ZeroScheduler(unsigned count) {
    current_.reserve(count);
    own_.reserve(count);
    incoming_.reserve(count);
    StartCycle();
}

ZeroScheduler::~ZeroScheduler() { Clear(); }

void ZeroScheduler::Schedule(const ActionFunction& action) {
    if (!action) return;
    if (imp::IsDrainingThread()) {
        own_.push_back(action);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(action);
    incomingCount_.store(incoming_.size(), std::memory_order_release);
}

void ZeroScheduler::Process() {
    {
        imp::DrainGuard draining;
        // next_ moves past an action before it runs: after an exception the next call resumes
        // behind it, and Clear knows which entries have run. Each action runs where it lies in
        // the list, without a copy: nothing adds to the running list (new actions go to own_ or
        // incoming_), and Clear, which empties it, keeps its storage.
        while (next_ != end_) {
            const ActionFunction& action = *next_++;
            action();
        }
    }
    EndCycle();
}

// Something came from other threads: those actions were scheduled earlier than, or at the same
// time as, what the cycle scheduled itself, so they go first.
void ZeroScheduler::EndCycleWithIncoming() {
    current_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_.swap(incoming_);
        incomingCount_.store(0, std::memory_order_relaxed);
    }
    current_.insert(current_.end(), own_.begin(), own_.end());
    own_.clear();
    StartCycle();
}

void ZeroScheduler::GrowOwn(EventHandler* target, ActionFunction::Member member) {
    own_.emplace_back(target, member);
}

void ZeroScheduler::Clear() {
    std::vector<ActionFunction> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(incoming_);
        incoming_.reserve(dropped.capacity());
        incomingCount_.store(0, std::memory_order_relaxed);
    }
    // Entries before next_ have run (or are running, and free themselves).
    dropped.insert(dropped.end(), next_, end_);
    dropped.insert(dropped.end(), own_.begin(), own_.end());
    current_.clear();
    own_.clear();
    StartCycle();
    for (const ActionFunction& action : dropped) imp::DropAction(action);
}

}  // namespace ORN
