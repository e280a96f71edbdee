#pragma once
#include "orn.h"
#include "dllmacro.h"

class SIM_API Counter {
public:
    int Next();
private:
    int count_ = 0;
};
