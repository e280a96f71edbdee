// Whether a thread that steps the simulator is held because another thread runs the process's
// exit. Internal to the kernel; tests look at it.
#pragma once

namespace ORN::imp {

// True once a stepping thread has stopped for good because another thread's exit is under way:
// it returns into the model's code no more, and the process ends with that exit's status.
bool SteppingHeldForExit();

}  // namespace ORN::imp
