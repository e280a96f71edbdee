// --------------------------------------------------
// ORN Designer 2.0 (2.0.0.0)
// Project: sim {3f2b8c1e-5d4a-4b7e-9a61-0c2d3e4f5a6b}
// --------------------------------------------------

#ifndef SIM_H475
#define SIM_H475

#include "orn.h"
#include "Counter.h"
#pragma comment(lib, "sim.lib")

#endif
