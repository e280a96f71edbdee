#pragma once

#include <string>

namespace QN::tracer {

// Runs the window on a file (empty: none) until it is closed; the program's exit code.
int RunTracerWindow(int& argc, char** argv, const std::string& file);

}  // namespace QN::tracer
