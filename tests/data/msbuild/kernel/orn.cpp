#include "orn.h"

int ORN::Step(int n) { return n * 10; }
