// Simulated time ends at its last tick, 4294967295: it never wraps back to 0. What would pass it
// is refused, and a run that a model's clock takes up to it ends there. Internal to the kernel.
#pragma once

#include <stdexcept>
#include <string>

#include "kernel/orn_action.h"

namespace ORN::imp {

// The refusal of an event that would come after the last tick. It carries the action that was
// to run then, so that a run it ends can name the module whose clock reached the top.
class PastTheLastTick : public std::out_of_range {
public:
    PastTheLastTick(const std::string& what, const ActionFunction& event)
        : std::out_of_range(what), event_(event) {}
    const ActionFunction& Event() const { return event_; }

private:
    ActionFunction event_;
};

// Out of line and cold, each: the texts they build stay out of the step's code.
//
// A run limited to `ticks` from `start` that would end past the last tick: std::out_of_range.
[[noreturn, gnu::noinline, gnu::cold]] void RefuseSpanPastTheLastTick(unsigned start,
                                                                      unsigned ticks);
// An event `ticks` after `now` that would come after the last tick: PastTheLastTick.
[[noreturn, gnu::noinline, gnu::cold]] void RefuseEventPastTheLastTick(unsigned now, unsigned ticks,
                                                                       const ActionFunction& event);
// In the handler of a refusal that left a step: the report that ends the run there, in the log
// as the event's target reports an exception, and one line on standard error.
[[gnu::noinline, gnu::cold]] void ReportRunEndAtTheLastTick(const PastTheLastTick& refusal);

}  // namespace ORN::imp
