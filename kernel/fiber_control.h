// What the simulator's close needs of the fiber that calls it. Internal to the kernel.
#pragma once

#include "kernel/orn_fiber.h"

namespace ORN::imp {

struct FiberControl {
    // Ends the running fiber without freeing it (its stack is in use): the loop does not run
    // its action again, and its next Wait unwinds the action quietly, scheduling nothing.
    static void End(Fiber& fiber);
};

}  // namespace ORN::imp
