#pragma once
// Events fire their bindings: permanent actions, actions for the worker pool and one-shot
// actions. Events have no lock of their own: permanent and asynchronous actions are bound and
// fired on one thread; one-shot actions may be bound from any thread.

#include <atomic>
#include <string>

#include "orn_action.h"
#include "orn_export.h"

namespace ORN {

class ORN_API EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) = default;
    EventBase& operator=(const EventBase&) = default;
    virtual ~EventBase();

    virtual void Bind(const ActionFunction& action) = 0;
    virtual void BindTemp(const ActionFunction& action) = 0;
    virtual void BindAsync(const ActionFunction& action) = 0;

    // Fires the event: Execute() unless Empty().
    void operator()() {
        if (!Empty()) Execute();
    }
    bool Empty() const { return ActionCount() == 0 && TempCount() == 0 && AsyncCount() == 0; }
    // Moves every binding of other here. Permanent and asynchronous actions are taken from
    // other's end, so they land here in reverse order; one-shot actions keep their order.
    void Move(EventBase& other);

protected:
    virtual void Execute() = 0;
    virtual unsigned ActionCount() const = 0;
    virtual unsigned TempCount() const = 0;
    virtual unsigned AsyncCount() const = 0;
    virtual ActionFunction Unbind() = 0;
    virtual ActionFunction UnbindTemp() = 0;
    virtual ActionFunction UnbindAsync() = 0;
};

// Holds nothing: bindings are dropped and firing runs nothing.
class ORN_API EmptyEvent : public EventBase {
public:
    EmptyEvent() = default;
    EmptyEvent(const ActionFunction&) {}

    void Bind(const ActionFunction&) override {}
    void BindTemp(const ActionFunction&) override {}
    void BindAsync(const ActionFunction&) override {}

protected:
    void Execute() override {}
    unsigned ActionCount() const override { return 0; }
    unsigned TempCount() const override { return 0; }
    unsigned AsyncCount() const override { return 0; }
    // Each throws std::logic_error "EmptyEvent::Unbind", "...UnbindTemp", "...UnbindAsync".
    ActionFunction Unbind() override;
    ActionFunction UnbindTemp() override;
    ActionFunction UnbindAsync() override;
};

class ORN_API Event : public EmptyEvent {
public:
    Event() = default;
    // action is the first permanent action.
    Event(const ActionFunction& action) { actions_.Add(action); }
    // Copies are member by member, the one-shot actions included.
    Event(const Event& other);
    Event& operator=(const Event& other);
    ~Event() override;

    void Bind(const ActionFunction& action) override { actions_.Add(action); }
    void BindTemp(const ActionFunction& action) override { Temporaries().Add(action); }
    void BindAsync(const ActionFunction& action) override { async_.Add(action); }

    // Fires as EventBase does, testing the counts without virtual calls. Always inline: the
    // simulator tests its own events on every step, most of them with nothing bound.
    __attribute__((always_inline)) void operator()() {
        if (!actions_.Empty() || !async_.Empty() || HasTemporaries()) Execute();
    }
    // The number of times this event has fired its bindings: what an Event net reads as its
    // value (log and trace handlers triggered by it write it).
    unsigned long Read() const { return fired_; }

protected:
    // Runs, on the calling thread: every permanent action in binding order (one bound meanwhile
    // runs too); then hands every asynchronous action to the worker pool; then the one-shot
    // actions that were queued at that moment, front first.
    void Execute() final {
        ++fired_;
        actions_.Execute();
        if (!async_.Empty()) async_.ExecuteAsync();
        if (ActionQueue* temporaries = temporaries_.load(std::memory_order_acquire))
            temporaries->Execute();
    }
    unsigned ActionCount() const final { return actions_.GetSize(); }
    unsigned TempCount() const final {
        const ActionQueue* temporaries = temporaries_.load(std::memory_order_acquire);
        return temporaries ? temporaries->GetSize() : 0;
    }
    unsigned AsyncCount() const final { return async_.GetSize(); }
    ActionFunction Unbind() final { return actions_.Pop(); }
    // Throws std::out_of_range "ActionContainer<0>" when no one-shot action is queued.
    ActionFunction UnbindTemp() final;
    ActionFunction UnbindAsync() final { return async_.Pop(); }

private:
    bool HasTemporaries() const {
        const ActionQueue* temporaries = temporaries_.load(std::memory_order_acquire);
        return temporaries && !temporaries->Empty();
    }
    // The one-shot queue, made by the first call (from any thread).
    ActionQueue& Temporaries();

    ActionContainer<0> actions_;
    ActionContainer<0> async_;
    // One-shot actions are rare beside permanent ones, and their queue (with its lock) is larger
    // than the rest of the event: held apart, it leaves an event half the size (72 bytes), so that
    // a firing in a model of many signals reads fewer cache lines. Owned; null until the first
    // BindTemp.
    std::atomic<ActionQueue*> temporaries_{nullptr};
    unsigned long fired_ = 0;
};

// The library's one EmptyEvent; constant signals hand it out.
ORN_API extern EmptyEvent NullEvent;

// The placeholder that generated code passes for an unconnected port.
struct UnconnectedPort {};

// Base of every generated module: an event handler with a name, which its exception reports
// carry.
class ORN_API Module : public EventHandler {
public:
    Module();
    Module(const std::string& name);
    Module(const Module&) = default;
    Module& operator=(const Module&) = default;
    ~Module() override;

    const std::string& GetName() const { return name_; }

protected:
    // Writes "\nException in module: " and the name, then the report of EventHandler.
    void OnException() const override;

    inline static constexpr UnconnectedPort _{};

    // Start member of this module as a fiber or a kernel thread when eInit fires. A stack size
    // of 0 (or, from older projects, a negative one) selects the default.
    template <class T>
    void MakeFiber(void (T::*member)(), long long stackSize = 0);
    template <class T>
    void MakeThread(void (T::*member)(), long long stackSize = 0);

private:
    std::string name_;
};

inline EventHandler::HandlerT& EventHandler::HandlerT::operator<<(EventBase& event) {
    if (async_) event.BindAsync(action_);
    else event.Bind(action_);
    return *this;
}

}  // namespace ORN
