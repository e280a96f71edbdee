#pragma once
// Actions, the kernel's unit of work, and the containers that events keep them in. Every
// container runs its actions on the calling thread, catches whatever an action throws and hands
// it to the action's target (OnException), then goes on with the next action: so an exception of
// a handler bound to an event or a signal goes to the log and never reaches Run. Only an action
// scheduled directly on one of the simulator's queues throws out of the step (see Simulator).

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "orn_export.h"
#include "orn_lock.h"
#include "orn_time.h"

namespace ORN {

class ActionFunction;
class EventBase;
class SignalBase;

// Base of every object whose member functions can be bound or scheduled. A target must outlive
// every event it is bound to and every scheduled action that names it.
class ORN_API EventHandler {
public:
    class HandlerT;

    EventHandler() = default;
    EventHandler(const EventHandler&) = default;
    EventHandler& operator=(const EventHandler&) = default;
    // Inline: handlers made and freed by the thousand (pending signal updates) call nothing in
    // the library to be destroyed.
    virtual ~EventHandler() = default;

    // Reports the exception being handled to the log: "\nException at time: ", the tick count,
    // "(sim), ", the local date and time, "\n", then the exception's own description.
    // Call it only inside a handler of an exception.
    virtual void OnException() const;

    static SimTime GetSimTime();
    static RealTime GetRealTime();
    static std::string GetRealTimeString();

    // An action of this object for binding: Handler(&T::f) << signal << event ...
    template <class T>
    HandlerT Handler(void (T::*member)());
    // The same, but the action is bound for the worker pool.
    template <class T>
    HandlerT AsyncHandler(void (T::*member)());
    // Schedules member of this object: Time is a SimTime, a RealTime or a Diff of either.
    template <class T, class Time>
    void Schedule(void (T::*member)(), Time time);
};

// A target and a member function of it taking and returning nothing. Copied by value; it owns
// nothing. Empty when either part is null.
class ORN_API ActionFunction {
public:
    using Member = void (EventHandler::*)();
    struct int_bool {
        int value;
    };
    using SafeBool = int int_bool::*;

    ActionFunction() : target_(nullptr), member_(nullptr) {}
    ActionFunction(EventHandler* target, Member member) : target_(target), member_(member) {}

    // Calls the member on the target; the action must not be empty.
    void operator()() const { (target_->*member_)(); }
    void clear() {
        target_ = nullptr;
        member_ = nullptr;
    }
    operator SafeBool() const { return target_ && member_ ? &int_bool::value : nullptr; }
    // Calls the target's OnException; only inside a handler of an exception this action threw.
    void OnException() const { target_->OnException(); }

    EventHandler* GetTarget() const { return target_; }
    Member GetMember() const { return member_; }

private:
    EventHandler* target_;
    Member member_;
};

class EventHandler::HandlerT {
public:
    HandlerT(const ActionFunction& action, bool async) : action_(action), async_(async) {}
    // Binds the one action to each operand in turn (with BindAsync for an AsyncHandler).
    HandlerT& operator<<(SignalBase& signal);
    HandlerT& operator<<(EventBase& event);
    const ActionFunction& GetAction() const { return action_; }

private:
    ActionFunction action_;
    bool async_;
};

template <class T>
EventHandler::HandlerT EventHandler::Handler(void (T::*member)()) {
    return HandlerT(ActionFunction(this, static_cast<ActionFunction::Member>(member)), false);
}

template <class T>
EventHandler::HandlerT EventHandler::AsyncHandler(void (T::*member)()) {
    return HandlerT(ActionFunction(this, static_cast<ActionFunction::Member>(member)), true);
}

namespace imp {
// Hands the exception being handled to the action's target, and ends the report's line so that
// what the log gets next starts on a line of its own. Only inside a handler of an exception.
ORN_API void ReportException(const ActionFunction& action);

// Runs one action; what it throws goes to its target.
inline void RunAction(const ActionFunction& action) {
    try {
        action();
    } catch (...) {
        ReportException(action);
    }
}
}  // namespace imp

template <unsigned N>
class ActionContainer;

// At most one action.
template <>
class ORN_API ActionContainer<1> {
public:
    ActionContainer() = default;
    ActionContainer(const ActionFunction& action) : action_(action) {}

    // Throws std::length_error "ActionContainer<1>" when an action is held already.
    void Add(const ActionFunction& action);
    void Clear() { action_.clear(); }
    unsigned GetSize() const { return action_ ? 1 : 0; }
    bool Empty() const { return !action_; }
    void Execute() const {
        if (action_) imp::RunAction(ActionFunction(action_));
    }
    // Throws std::out_of_range "ActionContainer<1>" unless index is below GetSize().
    const ActionFunction& operator[](unsigned index) const;
    // Returns the held action and empties the slot; throws std::out_of_range "ActionContainer<1>"
    // when empty.
    ActionFunction Pop();

private:
    ActionFunction action_;
};

// Any number of actions, in the order they were added.
template <>
class ORN_API ActionContainer<0> {
public:
    void Add(const ActionFunction& action) { actions_.push_back(action); }
    void Clear() { actions_.clear(); }
    unsigned GetSize() const { return static_cast<unsigned>(actions_.size()); }
    bool Empty() const { return actions_.empty(); }
    // Throws std::out_of_range (the library's checked-access text) when out of range.
    const ActionFunction& operator[](unsigned index) const { return actions_.at(index); }

    // Runs every action by index, reading the size again before each: an action added meanwhile
    // runs in the same pass, one removed shortens it. Each runs from a copy, so the report of an
    // exception goes to the action that threw. Sizes are compared in bytes, which spares a
    // division by the size of an action after every action.
    void Execute() const {
        for (std::size_t i = 0; i * sizeof(ActionFunction) < ByteSize(); ++i)
            imp::RunAction(ActionFunction(actions_[i]));
    }
    // Hands every action, in index order, to the simulator's worker pool; returns at once.
    void ExecuteAsync() const;
    // Removes and returns the LAST action; throws std::out_of_range "ActionContainer<0>" when
    // empty.
    ActionFunction Pop();

private:
    std::size_t ByteSize() const {
        return static_cast<std::size_t>(
            reinterpret_cast<const char*>(actions_.data() + actions_.size()) -
            reinterpret_cast<const char*>(actions_.data()));
    }

    std::vector<ActionFunction> actions_;
};

// A first-in first-out queue of one-shot actions that any thread may add to. Execute runs only
// the actions queued when it starts, each removed before it runs and run with the lock released.
class ORN_API ActionQueue {
public:
    ActionQueue() = default;
    ActionQueue(const ActionQueue& other);
    // Copies the queued actions; each queue keeps its own lock.
    ActionQueue& operator=(const ActionQueue& other);

    void Add(const ActionFunction& action);
    void Execute() {
        if (size_.load(std::memory_order_acquire) != 0) ExecuteQueued();
    }
    // Moves every action of other, front first, to the back of this queue. Only this queue's lock
    // is held.
    void Move(ActionQueue& other);
    // Removes and returns the FRONT action; throws std::out_of_range "ActionContainer<0>" when
    // empty.
    ActionFunction Pop();
    unsigned GetSize() const {
        return static_cast<unsigned>(size_.load(std::memory_order_acquire));
    }
    bool Empty() const { return GetSize() == 0; }

private:
    void ExecuteQueued();
    bool TakeFront(ActionFunction& action);     // under the lock
    void Append(const ActionFunction& action);  // under the lock

    mutable Mutex mutex_;
    std::vector<ActionFunction> items_;  // items_[head_..] are queued
    std::size_t head_ = 0;
    std::atomic<std::size_t> size_{0};
};

}  // namespace ORN
