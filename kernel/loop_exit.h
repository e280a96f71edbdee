// How the simulator's close ends a fiber or kernel thread that is still in its action. Internal to
// the kernel.
#pragma once

namespace ORN::imp {

// Thrown out of the Wait (or Sleep) of a fiber or kernel thread that the close has ended: it
// unwinds the action, and the loop that runs the action ends quietly.
struct LoopExit {};

}  // namespace ORN::imp
