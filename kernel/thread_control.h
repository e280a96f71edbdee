// What the simulator needs of its kernel threads: their waits, and closing many of them at once.
// Internal to the kernel.
#pragma once

#include <chrono>

#include "kernel/orn_simulator.h"
#include "kernel/orn_thread.h"

namespace ORN::imp {

struct ThreadControl {
    // On the thread itself: schedules its wake-up after delay, then sleeps until a step has run
    // it. Throws the loop's exit signal once the thread is asked to stop.
    static void Wait(Thread& thread, Simulator& simulator, const SimTime::Diff& delay);
    // Finished flag and stop request: the thread's next Sleep or Wait ends its loop quietly.
    static void RequestStop(Thread& thread);
    // Waits for a stopped thread until the deadline; one still running then is detached (it
    // keeps what it uses alive and ends on its own).
    static void Collect(Thread& thread, std::chrono::steady_clock::time_point deadline);
};

// On a kernel thread that has been asked to stop, throws the signal that ends its loop quietly
// (see Thread::Sleep); on any other thread, does nothing.
void ExitIfStopping();

}  // namespace ORN::imp
