#include "kernel/last_tick.h"

#include <cstdio>
#include <limits>

#include "kernel/orn_event.h"
#include "kernel/orn_log.h"

namespace ORN::imp {

namespace {

constexpr unsigned kLastTick = std::numeric_limits<unsigned>::max();

// Who asked, as the reports of an exception name it: a module by its name; nothing for the
// kernel's own handlers (a signal's update, a fiber's wake-up), which the report names otherwise.
std::string ForWhom(const ActionFunction& event) {
    const auto* module = dynamic_cast<const Module*>(event.GetTarget());
    if (!module || module->GetName().empty()) return std::string();
    return " for module \"" + module->GetName() + "\"";
}

std::string PastTheLastTickText(const char* what, unsigned ticks, unsigned from,
                                const std::string& forWhom) {
    return std::string("Simulator: ") + what + " " + std::to_string(ticks) +
           " ticks from simulated time " + std::to_string(from) + forWhom + " would pass " +
           std::to_string(kLastTick) +
           ", the last tick of simulated time, which never wraps back to 0";
}

}  // namespace

void RefuseSpanPastTheLastTick(unsigned start, unsigned ticks) {
    throw std::out_of_range(PastTheLastTickText("Run for", ticks, start, std::string()));
}

// An event past the last tick would wrap to a time earlier than now and so run at once, in the
// step under way; an event that scheduled itself again would run there for ever, and the step
// (with every Run, every signal and every time-out that waits for its end) would never end. The
// delay is refused instead, where the model asks for it: in a handler or a fiber the report names
// the module in the log and the model goes on without that event; a bare action's refusal leaves
// the step, and the Run around it ends there.
void RefuseEventPastTheLastTick(unsigned now, unsigned ticks, const ActionFunction& event) {
    throw PastTheLastTick(PastTheLastTickText("a delay of", ticks, now, ForWhom(event)), event);
}

// Standard error as well as the log: the log may be a file the user does not look at, and a run
// that ends early without a word on the screen looks like one that finished.
void ReportRunEndAtTheLastTick(const PastTheLastTick& refusal) {
    ReportException(refusal.Event());
    const std::string line = std::string("orn: the run ends here: ") + refusal.what() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ORN::imp
