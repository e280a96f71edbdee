#pragma once
// The simulator's two timed queues: events by simulated time (Scheduler<SimTime>, which also
// holds the current simulated time) and by wall-clock time (RtScheduler<RealTime>).
//
// Each queue is a binary heap of small (time, slot) nodes over a slab of actions: the heap moves
// 8 or 16 bytes per level instead of whole records, and for simulated time a node is one 64-bit
// number (time above slot), compared without branches. Equal times leave in no defined order.
// The heap itself belongs to the thread that steps the simulator: what that thread schedules
// while it drains a queue goes straight in; other threads add to a locked list that the stepping
// thread takes in before it looks at the heap.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "kernel/drain_mark.h"
#include "kernel/orn_action.h"
#include "kernel/orn_signal.h"
#include "kernel/orn_time.h"

namespace ORN {

template <class Time>
class EventRec {
public:
    EventRec(const ActionFunction& action, Time time) : action_(action), time_(time) {}

    bool operator>(const EventRec& other) const { return other.time_ < time_; }
    void Execute() const {
        const ActionFunction& a = action_;
        assert(a && "must not be 0");
        a();
    }
    const ActionFunction& GetAction() const { return action_; }
    Time GetTime() const { return time_; }

private:
    ActionFunction action_;
    Time time_;
};

namespace imp {

// A heap node: a due time and the slot of its action.
template <class Time>
struct HeapNode {
    using Key = decltype(std::declval<const Time&>().Get());
    Key key;
    std::uint32_t slot;

    HeapNode(Key k, std::uint32_t s) : key(k), slot(s) {}
    Key GetKey() const { return key; }
    std::uint32_t GetSlot() const { return slot; }
    bool operator<(const HeapNode& other) const { return key < other.key; }
};

template <>
struct HeapNode<SimTime> {
    using Key = unsigned int;
    std::uint64_t bits;

    HeapNode(Key k, std::uint32_t s) : bits(static_cast<std::uint64_t>(k) << 32 | s) {}
    Key GetKey() const { return static_cast<Key>(bits >> 32); }
    std::uint32_t GetSlot() const { return static_cast<std::uint32_t>(bits); }
    bool operator<(const HeapNode& other) const { return bits < other.bits; }
};

}  // namespace imp

template <class Derived, class Time>
class SchedulerBase {
public:
    using Diff = typename Time::Diff;

    SchedulerBase() = default;
    SchedulerBase(const SchedulerBase&) = delete;
    SchedulerBase& operator=(const SchedulerBase&) = delete;
    ~SchedulerBase() { Clear(); }

    // Any thread. An empty action is ignored; the time is not compared with the current time.
    void Schedule(const ActionFunction& action, Time time) {
        if (!action) return;
        if (imp::IsDrainingThread()) {
            Push(action, time.Get());
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.emplace_back(action, time);
        incomingCount_.store(incoming_.size(), std::memory_order_release);
    }
    void Schedule(const ActionFunction& action, Diff diff) {
        Schedule(action, Time(Self().Now() + diff));
    }

    // Stepping thread. Runs every event whose time is not later than Derived::Now(), which is
    // read again before each; each runs with no lock held. Nothing is caught: an event that
    // throws has already left the heap.
    void Process() {
        imp::DrainGuard draining;
        while (TakeIncoming(), !heap_.empty()) {
            const Key due = heap_.front().GetKey();
            if (Self().Now() < Time(due)) return;
            const ActionFunction action = PopTop();
            EventRec<Time>(action, Time(due)).Execute();
        }
    }

    // True when no event waits; takes no lock.
    bool Empty() const {
        return heapSize_.load(std::memory_order_acquire) == 0 &&
               incomingCount_.load(std::memory_order_acquire) == 0;
    }

    // Stepping thread. Drops every event without running it (pending signal updates are freed).
    void Clear() {
        std::vector<EventRec<Time>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dropped.swap(incoming_);
            incomingCount_.store(0, std::memory_order_relaxed);
        }
        for (const Node& node : heap_)
            dropped.emplace_back(slots_[node.GetSlot()], Time(node.GetKey()));
        heap_.clear();
        slots_.clear();
        freeSlots_.clear();
        heapSize_.store(0, std::memory_order_release);
        for (const EventRec<Time>& rec : dropped) imp::DropAction(rec.GetAction());
    }

    // Drops (and frees) the pending updates of that signal: those other threads added always,
    // and with `all` (the stepping thread, or while nobody steps) those in the heap, which is
    // built again from the nodes that stay.
    void DropUpdatesOf(const void* signal, bool all) {
        std::vector<ActionFunction> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::size_t kept = 0;
            for (const EventRec<Time>& rec : incoming_) {
                if (imp::IsUpdateOf(rec.GetAction(), signal)) dropped.push_back(rec.GetAction());
                else incoming_[kept++] = rec;
            }
            incoming_.erase(incoming_.begin() + static_cast<std::ptrdiff_t>(kept), incoming_.end());
            incomingCount_.store(incoming_.size(), std::memory_order_release);
        }
        std::size_t kept = 0;
        if (all) {
            for (const Node& node : heap_) {
                const ActionFunction& action = slots_[node.GetSlot()];
                if (imp::IsUpdateOf(action, signal)) {
                    dropped.push_back(action);
                    freeSlots_.push_back(node.GetSlot());
                } else {
                    heap_[kept++] = node;
                }
            }
        }
        if (all && kept != heap_.size()) {
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(kept), heap_.end());
            for (std::size_t i = 1; i < heap_.size(); ++i) {
                const Node node = heap_[i];  // a copy: the sift writes over heap_[i]
                SiftUp(i, node);
            }
            heapSize_.store(heap_.size(), std::memory_order_release);
        }
        for (const ActionFunction& action : dropped) imp::DropAction(action);
    }

protected:
    using Node = imp::HeapNode<Time>;
    using Key = typename Node::Key;

    // Stepping thread: the earliest pending time, after taking in what other threads added.
    bool Earliest(Key& key) {
        TakeIncoming();
        if (heap_.empty()) return false;
        key = heap_.front().GetKey();
        return true;
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    // The check is inline (every step asks); the taking is not.
    void TakeIncoming() {
        if (incomingCount_.load(std::memory_order_acquire) != 0) TakeIncomingNow();
    }

    __attribute__((noinline)) void TakeIncomingNow() {
        std::vector<EventRec<Time>> taken;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken.swap(incoming_);
            incomingCount_.store(0, std::memory_order_relaxed);
        }
        for (const EventRec<Time>& rec : taken) Push(rec.GetAction(), rec.GetTime().Get());
    }

    void Push(const ActionFunction& action, Key key) {
        std::uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
            slots_[slot] = action;
        } else {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(action);
        }
        const Node node(key, slot);
        heap_.push_back(node);
        SiftUp(heap_.size() - 1, node);
        heapSize_.store(heap_.size(), std::memory_order_release);
    }

    void SiftUp(std::size_t hole, const Node& node) {
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!(node < heap_[parent])) break;
            heap_[hole] = heap_[parent];
            hole = parent;
        }
        heap_[hole] = node;
    }

    // Moves the hole at the top down along the earlier child to a leaf, then lets the last node
    // rise from there: about half the comparisons of a plain sift-down, which would compare the
    // (usually late) last node at every level.
    ActionFunction PopTop() {
        const std::uint32_t slot = heap_.front().GetSlot();
        const ActionFunction action = slots_[slot];
        freeSlots_.push_back(slot);
        const Node last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n > 0) {
            std::size_t hole = 0;
            std::size_t child = 1;
            while (child + 1 < n) {
                child += heap_[child + 1] < heap_[child];
                heap_[hole] = heap_[child];
                hole = child;
                child = 2 * hole + 1;
            }
            if (child < n) {
                heap_[hole] = heap_[child];
                hole = child;
            }
            SiftUp(hole, last);
        }
        heapSize_.store(n, std::memory_order_release);
        return action;
    }

    std::vector<Node> heap_;
    std::vector<ActionFunction> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::atomic<std::size_t> heapSize_{0};

    std::mutex mutex_;
    std::vector<EventRec<Time>> incoming_;
    std::atomic<std::size_t> incomingCount_{0};
};

template <class Time>
class Scheduler;

// Events by simulated time, with the current simulated time (0 at construction).
template <>
class Scheduler<SimTime> : public SchedulerBase<Scheduler<SimTime>, SimTime> {
public:
    // Any thread.
    SimTime Now() const { return SimTime(now_.load(std::memory_order_acquire)); }

    // Stepping thread. When an event waits, moves the current time to the earliest event's time
    // and returns true; time never goes back, so an earlier event (from a stale absolute time,
    // one that wrapped past 2^32 among them) runs at the current time. Returns false when nothing
    // waits.
    bool Advance() {
        unsigned earliest = 0;
        if (!Earliest(earliest)) return false;
        if (earliest > now_.load(std::memory_order_relaxed))
            now_.store(earliest, std::memory_order_release);
        return true;
    }

private:
    std::atomic<unsigned> now_{0};
};

template <class Time>
class RtScheduler;

// Events by wall-clock time; the current time is the clock, read anew at every use.
template <>
class RtScheduler<RealTime> : public SchedulerBase<RtScheduler<RealTime>, RealTime> {
public:
    static RealTime Now() { return RealTime::Now(); }

    // Stepping thread. True when the earliest event's time is not later than the clock.
    bool IsDue() {
        double earliest = 0;
        return Earliest(earliest) && !(Now() < RealTime(earliest));
    }
};

}  // namespace ORN
