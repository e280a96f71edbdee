//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Module: Counter
//--------------------------------------------------------------------------------

#include "Counter.h"

using namespace demo;

#pragma region ORN User Code
#pragma endregion