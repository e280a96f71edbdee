// A POSIX thread with what the kernel's threads need and std::thread lacks: a stack size, a
// start gate (the thread exists and knows its id before it runs anything, like a thread created
// suspended), a cooperative stop request, and a join with a time bound.
//
// There is no forced termination: a thread is asked to stop and then joined; one that does not
// end within the bound is detached and abandoned. Its shared state outlives this object, so an
// abandoned thread never touches freed memory of ours.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace ORN::imp {

// The calling thread's OS id (gettid), cached per thread.
unsigned CurrentOsThreadId();

// True on a thread that an OsThread started (kernel threads, workers, an asynchronous run).
bool OnOsThread();

// Marks the calling thread as the one that runs the process's exit: it never returns to its
// body, so a join of it gives up at once (and its owner detaches it) instead of waiting for a
// bounded time that would only hold up the exit. ExitingHere: the calling thread is marked.
void MarkExiting();
bool ExitingHere();

// Bounded joins that gave a thread up because it had not ended by the deadline, and among them
// those that waited until the deadline themselves (a join whose deadline had passed already,
// as for the later threads of a close that waits for all together, gives up at once). The
// process-wide record of a close that waited for its time-out rather than for a thread that
// ended by its cooperative path.
unsigned long JoinsGivenUp();
unsigned long JoinDeadlinesWaitedOut();

// Threads given up by a bounded join (and detached) whose bodies still run, and a wait until
// there are none, up to the deadline (true when none is left). The exit waits for them.
long GivenUpRunning();
bool WaitForGivenUp(std::chrono::steady_clock::time_point deadline);

class OsThread {
public:
    // Creates the thread behind a closed start gate. `body` runs once the gate opens, unless a
    // stop was requested first. A failure to create the thread is not reported: Valid() is
    // false, Id() is 0 and the other operations do nothing. stackSize 0 selects the system
    // default; others are rounded up to a page and to the system minimum.
    OsThread(std::size_t stackSize, std::function<void()> body);
    // Requests a stop, opens the gate and joins; a thread still running its body after
    // `JoinBound()` is detached and left to finish on its own.
    ~OsThread();
    OsThread(const OsThread&) = delete;
    OsThread& operator=(const OsThread&) = delete;

    bool Valid() const { return state_ != nullptr && created_; }
    unsigned Id() const;

    void Open();         // opens the start gate; later calls do nothing
    void RequestStop();  // sets the stop flag (and lets a gated thread end)
    bool StopRequested() const;
    // Waits up to `timeout` for the thread to end and joins it; true when it has ended (also
    // when it was joined or detached before). A thread that is not ended stays joinable; the
    // calling thread itself and a thread marked as exiting are not waited for.
    bool JoinFor(std::chrono::milliseconds timeout);
    // The same with a deadline, so that several threads are waited for together.
    bool JoinUntil(std::chrono::steady_clock::time_point deadline);
    // Gives the thread up (detaches it); it ends on its own, counted until then when it still
    // ran (see WaitForGivenUp).
    void Detach();

    // How long a close or destructor waits for a thread to end before giving it up: 2 s.
    static std::chrono::milliseconds JoinBound();
    // Sets that bound; the previous one is returned. For tests that tell a thread which ended
    // through its own stop path from one given up, on a machine too busy for 2 s to be enough.
    static std::chrono::milliseconds SetJoinBound(std::chrono::milliseconds bound);

private:
    struct State;
    static void* Main(void* handed);
    std::shared_ptr<State> state_;
    unsigned long handle_ = 0;  // pthread_t
    bool created_ = false;
    bool joinable_ = false;
};

}  // namespace ORN::imp
