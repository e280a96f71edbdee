
#include "dllmacro.h"

SIM_API const char* sim::Uuid() { return "a1b2c3d4-0000-4000-8000-00000000aaaa"; }