#pragma once
// The zero-delay queue: actions that run in the simulator's next delta cycles.

#include <memory>

#include "orn_action.h"
#include "orn_export.h"

namespace ORN {

// Any thread may Schedule; Process, Clear and Empty belong to the thread that steps the
// simulator. Actions never run under the queue's lock.
class ORN_API ZeroScheduler {
public:
    // Both lists reserve room for count actions, so that steady delta cycles allocate nothing.
    explicit ZeroScheduler(unsigned count);
    ~ZeroScheduler();
    ZeroScheduler(const ZeroScheduler&) = delete;
    // Each queue keeps its own lists: assignment changes nothing, so that nothing is shared by
    // two owners (and so freed twice).
    ZeroScheduler& operator=(const ZeroScheduler&) { return *this; }

    // Appends action for a later delta cycle; an empty action is ignored. An action added while
    // a cycle runs runs in the next Process; one added between two calls runs in the second.
    void Schedule(const ActionFunction& action);
    // One delta cycle: runs the current list, then takes in what was scheduled meanwhile.
    // Nothing is caught: after an exception the next call goes on behind the action that threw.
    void Process();
    // True when no action waits; takes no lock.
    bool Empty() const;
    // Drops every waiting action without running it (pending signal updates are freed). Called
    // from a running action it ends the cycle after that action.
    void Clear();

private:
    class Imp;
    std::unique_ptr<Imp> imp_;  // owned
};

}  // namespace ORN
