#pragma once
// Signals: a value with an event that fires when a new value arrives and the comparison
// C(new, old) says so. Signal applies an assignment later, through the simulator's queues;
// DirectSignal applies it at once on the assigning thread.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>

#include "orn_action.h"
#include "orn_event.h"
#include "orn_export.h"
#include "orn_scheduler.h"
#include "orn_time.h"

namespace ORN {

class ORN_API SignalBase {
public:
    SignalBase() = default;
    SignalBase(const SignalBase&) = default;
    SignalBase& operator=(const SignalBase&) = default;
    virtual ~SignalBase() = 0;

    virtual const EventBase& GetEvent() const = 0;
    virtual EventBase& GetEvent() = 0;

    void Bind(const ActionFunction& action) { GetEvent().Bind(action); }
    void BindTemp(const ActionFunction& action) { GetEvent().BindTemp(action); }
    void BindAsync(const ActionFunction& action) { GetEvent().BindAsync(action); }
    // Moves every binding of other's event to this signal's event (order rules of EventBase).
    void Move(SignalBase& other) {
        EventBase& from = other.GetEvent();
        GetEvent().Move(from);
    }
};

inline EventHandler::HandlerT& EventHandler::HandlerT::operator<<(SignalBase& signal) {
    if (async_) signal.BindAsync(action_);
    else signal.Bind(action_);
    return *this;
}

// A value whose event never fires: bindings go to NullEvent and are dropped.
template <class T>
class ConstSignal : public SignalBase {
public:
    ConstSignal() : value_() {}
    ConstSignal(const T& value) : value_(value) {}

    const T& Read() const { return value_; }
    const EventBase& GetEvent() const override { return NullEvent; }
    EventBase& GetEvent() override { return NullEvent; }

protected:
    T value_;
};

// A value with an event of type E; the base of the assignable kinds.
template <class T, class E = Event>
class ReadSignal : public ConstSignal<T> {
public:
    ReadSignal() = default;
    ReadSignal(const T& value) : ConstSignal<T>(value) {}

    const EventBase& GetEvent() const override { return event_; }
    EventBase& GetEvent() override { return event_; }

protected:
    // The value is stored whatever C says; the event fires, on this thread, when C(v, old) holds.
    template <class C>
    void Apply(const T& value) {
        const bool fire = C()(value, this->value_);
        this->value_ = value;
        if (fire) event_();
    }

    E event_;
};

namespace imp {

// A thread's free lists of pending-update memory, one per 16-byte size class. Taking a block and
// giving it back are inline, since they sit on every delayed assignment; what needs the heap
// is in the library. Each list is capped, so that updates made on other threads and freed here
// cannot pile up. Plain data, so that it stays usable after the thread's destructors have run.
struct PendingFreeLists {
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 16;  // up to 256 bytes
    static constexpr unsigned kKeepPerClass = 4096;
    struct Block {
        Block* next;
    };
    static constexpr std::size_t SizeClass(std::size_t size) {
        return (size + kGranule - 1) / kGranule - 1;
    }

    Block* heads[kClasses];
    unsigned counts[kClasses];
    // Set once the lists will be given back to the heap at the thread's end, and cleared when
    // they have been: only in between may a freed block be kept.
    bool keeping;
    bool closed;
};

// The library is linked at program start, so its thread-local data lives in the static TLS block
// and is reached without a call, from the library and from the code that includes this header.
extern ORN_API __thread PendingFreeLists tPendingFreeLists
    __attribute__((tls_model("initial-exec")));

// The simulator's zero-delay queue while this thread drains one of the simulator's queues (it is
// then the only thread that appends to the queue without its lock); null otherwise. Kept by the
// kernel; read here so that a handler's zero-delay assignment goes to the queue inline.
extern ORN_API __thread ZeroScheduler* tDrainingDeltaQueue
    __attribute__((tls_model("initial-exec")));

// A delayed assignment in flight: it owns itself from the assignment until it has applied its
// value (or until the simulator's queues drop it, which frees it too). Every handler is scheduled
// with this one member, which lets the queues recognise the handlers among the actions they drop.
class ORN_API SignalHandlerBase : public EventHandler {
public:
    // Applies the value, then frees the handler. Virtual, so that the queues, which call every
    // handler through this one member, reach the handler's own code in one call.
    virtual void Execute() = 0;

    // Pending handlers come from a per-thread free list rather than the general heap.
    static void* operator new(std::size_t size) {
        const std::size_t sizeClass = PendingFreeLists::SizeClass(size);
        PendingFreeLists& lists = tPendingFreeLists;
        if (sizeClass < PendingFreeLists::kClasses) {
            if (PendingFreeLists::Block* block = lists.heads[sizeClass]) {
                lists.heads[sizeClass] = block->next;
                --lists.counts[sizeClass];
                return block;
            }
        }
        return NewFromHeap(size);
    }
    static void operator delete(void* pointer, std::size_t size) {
        const std::size_t sizeClass = PendingFreeLists::SizeClass(size);
        PendingFreeLists& lists = tPendingFreeLists;
        if (sizeClass < PendingFreeLists::kClasses && lists.keeping &&
            lists.counts[sizeClass] < PendingFreeLists::kKeepPerClass) {
            auto* block = static_cast<PendingFreeLists::Block*>(pointer);
            block->next = lists.heads[sizeClass];
            lists.heads[sizeClass] = block;
            ++lists.counts[sizeClass];
            return;
        }
        ::operator delete(pointer);
    }

    static ActionFunction::Member ScheduledMember() {
        return static_cast<ActionFunction::Member>(&SignalHandlerBase::Execute);
    }

    // Whether this update is for that signal.
    bool PendsOn(const void* signal) const { return signal_ == signal; }
    // Frees the handler without applying its value.
    virtual void Discard() = 0;

protected:
    explicit SignalHandlerBase(void* signal) : signal_(signal) {}
    // Inline, like EventHandler's: freeing an applied update calls nothing in the library but
    // its operator delete.
    ~SignalHandlerBase() override = default;

    // The signal the update is for (not owned): a Signal<T, E, C>, which the derived handler knows.
    void* const signal_;

    // Schedules Execute after delay: what Simulator::Schedule does. Zero-delay updates made while
    // the simulator's thread runs its queues (a handler writing a signal) are the kernel's most
    // frequent schedule; they are appended to the delta queue here, inline, which leaves the
    // hop from one signal to the next without a call into the library.
    void ScheduleAfter(SimTime::Diff delay) {
        if (delay == SimTime::Diff(0)) {
            if (ZeroScheduler* queue = tDrainingDeltaQueue) {
                queue->ScheduleWhileDraining(this, ScheduledMember());
                return;
            }
        }
        ScheduleThroughSimulator(delay);
    }

private:
    friend void DropAction(const ActionFunction& action);

    __attribute__((noinline)) void ScheduleThroughSimulator(SimTime::Diff delay);
    // A block from the heap, when the thread's list of its size is empty or the size has none.
    static void* NewFromHeap(std::size_t size);
};

// Frees the handler behind action when action is a pending signal update; otherwise nothing.
// Called for every action that the simulator's queues drop without running it.
ORN_API void DropAction(const ActionFunction& action);

// Whether action is a pending update of that signal.
inline bool IsUpdateOf(const ActionFunction& action, const void* signal) {
    return action.GetMember() == SignalHandlerBase::ScheduledMember() &&
           static_cast<const SignalHandlerBase*>(action.GetTarget())->PendsOn(signal);
}

// Drops (and frees) the updates of the signal still pending in the simulator's queues: what a
// deleted signal leaves behind, which would otherwise write to it and fire its event after it
// has gone. On the thread that steps, or while nobody steps.
ORN_API void DropPendingUpdatesOf(const void* signal);

template <class S>
class SignalHandler final : public SignalHandlerBase {
public:
    using Value = typename S::ValueType;

    template <class Time>
    SignalHandler(S* signal, const Value& value, Time time)
        : SignalHandlerBase(signal), value_(value) {
        ScheduleSelf(time);
    }

    void Execute() override {
        struct Free {
            SignalHandler* handler;
            ~Free() { delete handler; }
        } free{this};
        static_cast<S*>(signal_)->ApplyPending(value_);
    }

private:
    // Scheduling is the last thing the constructor does: from then on the handler may run (and
    // free itself) on the stepping thread.
    template <class Time>
    void ScheduleSelf(Time time);

    void Discard() override { delete this; }

    Value value_;
};

}  // namespace imp

// Assignments take effect later: at the next delta cycles (zero delay), after a simulated or
// real delay, or at a simulated or real time. May be assigned from any thread that may schedule;
// the value changes and the event fires on the thread that runs the simulator's steps.
template <class T, class E = Event, class C = std::not_equal_to<T>>
class Signal : public ReadSignal<T, E> {
public:
    using ValueType = T;

    Signal() = default;
    Signal(const T& value) : ReadSignal<T, E>(value) {}
    Signal(const Signal&) = default;
    Signal& operator=(const Signal&) = default;
    // A signal deleted with an update still pending drops that update (and with it the firing
    // of its event): the run goes on as if the signal had never been written.
    ~Signal() override { imp::DropPendingUpdatesOf(this); }

    Signal& operator=(const T& value) {
        Set(value, TimeT<unsigned int>::Diff(0));
        return *this;
    }
    void Set(const T& value, TimeT<unsigned int>::Diff delay) { Pend(value, delay); }
    void Set(const T& value, SimTime time) { Pend(value, time); }
    void Set(const T& value, TimeT<double>::Diff delay) { Pend(value, delay); }
    void Set(const T& value, RealTime time) { Pend(value, time); }

private:
    friend class imp::SignalHandler<Signal>;
    template <class Time>
    void Pend(const T& value, Time time) {
        new imp::SignalHandler<Signal>(this, value, time);
    }
    void ApplyPending(const T& value) { this->template Apply<C>(value); }
};

// Assignments take effect at once, on the assigning thread; no lock.
template <class T, class E = Event, class C = std::not_equal_to<T>>
class DirectSignal : public ReadSignal<T, E> {
public:
    DirectSignal() = default;
    DirectSignal(const T& value) : ReadSignal<T, E>(value) {}

    DirectSignal& operator=(const T& value) {
        this->template Apply<C>(value);
        return *this;
    }
};

}  // namespace ORN
