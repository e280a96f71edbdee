#include "Counter.h"

int Counter::Next() { return ORN::Step(++count_); }
