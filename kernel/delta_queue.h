#pragma once
// The simulator's zero-delay queue, for the kernel's hot paths: a fiber's wait reaches it in one
// load instead of through GetSimulator and two calls.

#include "kernel/orn_scheduler.h"

namespace ORN::imp {

// Set by the simulator's constructor and cleared by its destructor; used on the simulator
// thread only.
extern ZeroScheduler* gDeltaQueue __attribute__((visibility("hidden")));

}  // namespace ORN::imp
