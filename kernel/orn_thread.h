// Kernel threads: a module's thread function runs again and again on an OS thread of its own,
// each pass after waiting for the next delta cycle, in parallel with the simulator's steps.
#pragma once

#include <memory>

#include "orn_action.h"
#include "orn_export.h"

namespace ORN {

class ThreadImp;
namespace imp {
struct ThreadControl;
}

class ORN_API Thread {
public:
    // Creates the OS thread suspended (behind a start gate); Resume starts the loop. A stack
    // size of 0 selects the system default. A failure to create the thread is not reported:
    // GetThreadId() is then 0 and the other operations do nothing.
    Thread(const ActionFunction& action, unsigned stackSize);
    // Sets the finished flag; a thread still running is asked to stop, joined for a bounded
    // time and otherwise detached (it is never freed under its own feet).
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Called by the thread itself: raises its wait count and blocks until a Wakeup has lowered
    // it again (a Wakeup that came first is not lost). The milliseconds are ignored: the wait
    // blocks instead of polling. Throws an internal exit signal once the thread is asked to
    // stop, which ends its loop.
    void Sleep(unsigned milliseconds);
    void Wakeup();        // any thread: releases one Sleep
    bool YieldToOther();  // sched_yield; true
    void Suspend();       // honoured at the thread's next Sleep
    void Resume();        // opens the start gate, or ends a Suspend
    void Finish();        // the loop stops before its next pass
    // Ends the thread cooperatively: finished flag, stop request (the next Sleep or Wait exits),
    // then a join of at most 2000 ms; a thread still in its action then is detached.
    void Terminate();
    unsigned GetThreadId() const;  // the OS thread id (gettid)

private:
    friend struct imp::ThreadControl;  // the simulator's close of all its threads at once
    std::shared_ptr<ThreadImp> imp_;   // shared with the running thread
};

}  // namespace ORN
