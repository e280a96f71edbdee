// --------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Project: demo {a76afa2e-42a7-4f7d-9ddf-2b65141a39aa}
// --------------------------------------------------

#ifndef DEMO_H6370
#define DEMO_H6370

#include "orn.h"
#include "Counter.h"
#pragma comment(lib, "demo.lib")

#endif
