
#include "dllmacro.h"

SIM_API const char* sim::Uuid() { return "3f2b8c1e-5d4a-4b7e-9a61-0c2d3e4f5a6b"; }