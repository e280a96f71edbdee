// The zero-delay queue keeps three lists. The running buffer is the delta cycle being run; only
// the stepping thread touches it. What the stepping thread schedules while it drains a queue goes
// to its own list without a lock (the hot path: a handler that writes a signal); what other
// threads schedule goes to the incoming list under the lock. At the end of a cycle both become
// the next running cycle, incoming first, since those actions were scheduled earlier or
// concurrently.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "kernel/drain_mark.h"
#include "kernel/orn_scheduler.h"
#include "kernel/orn_signal.h"

namespace ORN {

namespace imp {
__thread ZeroScheduler* tDrainingDeltaQueue = nullptr;
}  // namespace imp

namespace {

// Actions are plain values (a pointer and a member pointer), so buffers are raw memory, copied
// bytewise.
static_assert(std::is_trivially_copyable_v<ActionFunction> &&
              std::is_trivially_destructible_v<ActionFunction>);

ActionFunction* Allocate(std::size_t count) {
    if (count == 0) return nullptr;
    return static_cast<ActionFunction*>(::operator new(count * sizeof(ActionFunction)));
}

ActionFunction* CopyTo(ActionFunction* to, const ActionFunction* from, std::size_t count) {
    if (count != 0) std::memcpy(static_cast<void*>(to), from, count * sizeof(ActionFunction));
    return to + count;
}

}  // namespace

ZeroScheduler::ZeroScheduler(unsigned count)
    : run_(Allocate(count)),
      runCap_(run_ + count),
      next_(run_),
      end_(run_),
      ownBegin_(Allocate(count)),
      ownEnd_(ownBegin_),
      ownCap_(ownBegin_ + count) {
    incoming_.reserve(count);
}

ZeroScheduler::~ZeroScheduler() {
    Clear();
    ::operator delete(run_);
    ::operator delete(ownBegin_);
}

void ZeroScheduler::Schedule(const ActionFunction& action) {
    if (!action) return;
    if (imp::IsDrainingThread()) {
        ScheduleWhileDraining(action.GetTarget(), action.GetMember());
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
        // the buffer, without a copy: nothing adds to the running buffer (new actions go to own_
        // or incoming_), and Clear, which empties it, keeps its storage.
        while (next_ != end_) {
            const ActionFunction& action = *next_++;
            action();
        }
    }
    EndCycle();
}

// Something came from other threads: those actions were scheduled earlier than, or at the same
// time as, what the cycle scheduled itself, so they go first. The running buffer has been
// drained and takes both lists.
void ZeroScheduler::EndCycleWithIncoming() {
    const std::size_t own = static_cast<std::size_t>(ownEnd_ - ownBegin_);
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t total = incoming_.size() + own;
    const std::size_t room = static_cast<std::size_t>(runCap_ - run_);
    if (room < total) {
        const std::size_t grown = std::max(total, 2 * room);
        ActionFunction* const buffer = Allocate(grown);
        ::operator delete(run_);
        run_ = buffer;
        runCap_ = buffer + grown;
    }
    ActionFunction* const end =
        CopyTo(CopyTo(run_, incoming_.data(), incoming_.size()), ownBegin_, own);
    incoming_.clear();
    incomingCount_.store(0, std::memory_order_relaxed);
    next_ = run_;
    end_ = end;
    ownEnd_ = ownBegin_;
}

void ZeroScheduler::GrowOwn(EventHandler* target, ActionFunction::Member member) {
    const std::size_t size = static_cast<std::size_t>(ownEnd_ - ownBegin_);
    const std::size_t grown = std::max<std::size_t>(16, 2 * size);
    ActionFunction* const buffer = Allocate(grown);
    CopyTo(buffer, ownBegin_, size);
    ::operator delete(ownBegin_);
    ownBegin_ = buffer;
    ownEnd_ = buffer + size;
    ownCap_ = buffer + grown;
    new (ownEnd_++) ActionFunction(target, member);
}

namespace {
// Moves the actions of [begin, end) that are not updates of signal to the front, freeing the
// updates; returns the new end.
ActionFunction* DropUpdates(ActionFunction* begin, ActionFunction* end, const void* signal) {
    ActionFunction* kept = begin;
    for (ActionFunction* at = begin; at != end; ++at) {
        if (imp::IsUpdateOf(*at, signal)) imp::DropAction(*at);
        else *kept++ = *at;
    }
    return kept;
}
}  // namespace

void ZeroScheduler::DropUpdatesOf(const void* signal, bool all) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto kept =
            DropUpdates(incoming_.data(), incoming_.data() + incoming_.size(), signal);
        incoming_.resize(static_cast<std::size_t>(kept - incoming_.data()));
        incomingCount_.store(incoming_.size(), std::memory_order_release);
    }
    if (!all) return;
    // The running cycle's actions still to run lie in the running buffer, which is ours.
    ActionFunction* const next = run_ + (next_ - run_);
    end_ = DropUpdates(next, run_ + (end_ - run_), signal);
    ownEnd_ = DropUpdates(ownBegin_, ownEnd_, signal);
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
    dropped.insert(dropped.end(), ownBegin_, ownEnd_);
    next_ = end_ = run_;
    ownEnd_ = ownBegin_;
    for (const ActionFunction& action : dropped) imp::DropAction(action);
}

}  // namespace ORN
