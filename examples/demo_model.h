#pragma once

// The example model "demo", made with the designer's own model code as a user would draw it.
//
// Library module Counter: an input port tick and an output port count; a handler doubles every
// tick onto count; a fiber counts its own pulses and a kernel thread its own waits.
// Test module TestDemo: an instance of Counter; a signal net ticks into it, a wire net counts out
// of it, a direct signal net phase; a fiber drives ticks and phase; a log handler and a trace
// handler record counts, ticks and phase into the module's log and trace files.

#include "designer/project/orn_project.h"

namespace QN::Examples {

inline constexpr char kDemoName[] = "demo";
inline constexpr char kDemoTestModule[] = "TestDemo";

// Fills project with the example's modules and their user code. Instances find their module
// through GetProject(), so project must be that one, and new.
void BuildDemoProject(Designer::Project& project);

}  // namespace QN::Examples
