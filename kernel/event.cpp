/*
 * Defines how event handlers report exceptions and how events are copied and rebound.
 * EventHandler::OnException logs the simulated and real time before LogException, and Module logs
 * its name first. Event holds its bound, async and fired state by value. Its queue of one-shot
 * actions is created only when first needed and is published through an atomic pointer, so
 * concurrent first binds agree on one queue. Copies duplicate that queue and the destructor
 * deletes it. EmptyEvent's Unbind calls throw logic_error.
 */
#include <exception>
#include <memory>
#include <stdexcept>

#include "kernel/orn_event.h"
#include "kernel/orn_log.h"
#include "kernel/orn_simulator.h"

namespace ORN {

EmptyEvent NullEvent;

void EventHandler::OnException() const {
    std::ostream& log = Log();
    log << "\nException at time: " << GetSimTime() << "(sim), " << GetRealTimeString() << "\n";
    LogException();
}

SimTime EventHandler::GetSimTime() { return GetSimulator().CurrentSimTime(); }

RealTime EventHandler::GetRealTime() { return GetSimulator().CurrentRealTime(); }

std::string EventHandler::GetRealTimeString() { return GetRealTime().DateTimeString(true); }

EventBase::~EventBase() = default;

void EventBase::Move(EventBase& other) {
    if (this == &other) return;
    // Each count is read once before its loop, so exactly the actions other held at that moment
    // are moved, one Unbind and one Bind per action.
    for (unsigned n = other.ActionCount(); n > 0; --n) Bind(other.Unbind());
    for (unsigned n = other.AsyncCount(); n > 0; --n) BindAsync(other.UnbindAsync());
    for (unsigned n = other.TempCount(); n > 0; --n) BindTemp(other.UnbindTemp());
}

Event::Event(const Event& other)
    : EmptyEvent(other), actions_(other.actions_), async_(other.async_), fired_(other.fired_) {
    // The queue of one-shot actions is deep-copied only when the source has created one.
    if (const ActionQueue* theirs = other.temporaries_.load(std::memory_order_acquire))
        temporaries_.store(new ActionQueue(*theirs), std::memory_order_release);
}

Event& Event::operator=(const Event& other) {
    if (this == &other) return *this;
    EmptyEvent::operator=(other);
    actions_ = other.actions_;
    async_ = other.async_;
    fired_ = other.fired_;
    const ActionQueue* theirs = other.temporaries_.load(std::memory_order_acquire);
    // An existing queue of ours is reused: it is overwritten with the source's items, or emptied
    // by assigning a fresh ActionQueue when the source has none. Otherwise a queue is allocated
    // only if the source has one.
    if (ActionQueue* mine = temporaries_.load(std::memory_order_acquire))
        *mine = theirs ? *theirs : ActionQueue();
    else if (theirs) temporaries_.store(new ActionQueue(*theirs), std::memory_order_release);
    return *this;
}

Event::~Event() { delete temporaries_.load(std::memory_order_acquire); }

// Two threads binding the first one-shot actions at once: one queue wins, the other is freed.
ActionQueue& Event::Temporaries() {
    ActionQueue* existing = temporaries_.load(std::memory_order_acquire);
    if (existing) return *existing;
    auto made = std::make_unique<ActionQueue>();
    // The exchange installs our queue only while the pointer is still null. On failure, existing
    // receives the winner's queue and made frees ours at scope exit.
    if (temporaries_.compare_exchange_strong(existing, made.get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
        return *made.release();
    return *existing;
}

ActionFunction Event::UnbindTemp() {
    ActionQueue* temporaries = temporaries_.load(std::memory_order_acquire);
    // When no queue was ever created there is nothing to pop, and this is reported with the same
    // out_of_range as an empty queue.
    if (!temporaries) throw std::out_of_range("ActionContainer<0>");
    return temporaries->Pop();
}

ActionFunction EmptyEvent::Unbind() { throw std::logic_error("EmptyEvent::Unbind"); }

ActionFunction EmptyEvent::UnbindTemp() { throw std::logic_error("EmptyEvent::UnbindTemp"); }

ActionFunction EmptyEvent::UnbindAsync() { throw std::logic_error("EmptyEvent::UnbindAsync"); }

Module::Module() : Module(std::string()) {}

Module::Module(const std::string& name) : name_(name) {}

Module::~Module() = default;

void Module::OnException() const {
    Log() << "\nException in module: " << name_;
    // The module's name is logged before the base class reports the times and the exception.
    EventHandler::OnException();
}

}  // namespace ORN
