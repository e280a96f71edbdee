#pragma once

// The road that the designer's Build and Run Tests commands take, without the window: save the
// project, write the dllmacro and IDE files for a compiler kind, build the Debug Dll target with
// our msbuild, and run each test program with its run-time path and a time-out. make run drives
// it; the pieces are the designer's own (designer/build).

#include "designer/project/orn_project.h"

#include <chrono>
#include <ostream>

namespace QN::Examples {

// The whole road for one kind, reported to out as the designer's output dialog would show it,
// with each test program's exit code when it is not 0. Returns true when every build succeeded
// and every test program finished in time with exit code 0.
bool RunRoad(Designer::Project& project, Designer::CompilerKind kind,
             std::chrono::milliseconds timeOut, std::ostream& out);

}  // namespace QN::Examples
