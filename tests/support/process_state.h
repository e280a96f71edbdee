#pragma once

// Whether a process of the machine still runs, and waiting for a condition on processes without
// a time in the verdict.

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace QN::testing {

// Running, or ended but not yet reaped by whoever its parent is now: a zombie counts as ended.
inline bool ProcessRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Polls until `holds` is true; the cap of a minute only ends a hang. True when it holds.
template <class Condition>
bool PollUntil(Condition holds) {
    for (int i = 0; i < 6000 && !holds(); ++i) usleep(10000);
    return holds();
}

// Waits until the process has ended (see ProcessRunning); true when it has.
inline bool ProcessGone(pid_t pid) {
    return PollUntil([pid] { return !ProcessRunning(pid); });
}

}  // namespace QN::testing
