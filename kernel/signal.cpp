#include <new>

#include "kernel/orn_signal.h"

namespace ORN {

SignalBase::~SignalBase() = default;

namespace imp {

SignalHandlerBase::~SignalHandlerBase() = default;

void SignalHandlerBase::Execute() { finish_(this, true); }

void* SignalHandlerBase::operator new(std::size_t size) { return ::operator new(size); }

void SignalHandlerBase::operator delete(void* pointer, std::size_t size) {
    ::operator delete(pointer, size);
}

void DropAction(const ActionFunction& action) {
    if (action && action.GetMember() == SignalHandlerBase::ScheduledMember()) {
        SignalHandlerBase* handler = static_cast<SignalHandlerBase*>(action.GetTarget());
        handler->finish_(handler, false);
    }
}

}  // namespace imp
}  // namespace ORN
