#include <exception>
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
    for (unsigned n = other.ActionCount(); n > 0; --n) Bind(other.Unbind());
    for (unsigned n = other.AsyncCount(); n > 0; --n) BindAsync(other.UnbindAsync());
    for (unsigned n = other.TempCount(); n > 0; --n) BindTemp(other.UnbindTemp());
}

ActionFunction EmptyEvent::Unbind() { throw std::logic_error("EmptyEvent::Unbind"); }

ActionFunction EmptyEvent::UnbindTemp() { throw std::logic_error("EmptyEvent::UnbindTemp"); }

ActionFunction EmptyEvent::UnbindAsync() { throw std::logic_error("EmptyEvent::UnbindAsync"); }

Module::Module() : Module(std::string()) {}

Module::Module(const std::string& name) : name_(name) {}

Module::~Module() = default;

void Module::OnException() const {
    Log() << "\nException in module: " << name_;
    EventHandler::OnException();
}

}  // namespace ORN
