#pragma once

// The whole tool behind its command line, so that tests can run it in-process.

#include "tools/msbuild/builder.h"

#include <ostream>
#include <string>
#include <vector>

namespace QN::msbuild {

// Builds the project that args name (without the program name) and writes progress, the tools'
// messages and errors to out. Returns the exit code: 0 when every target succeeded, else 1.
int RunMsbuild(const std::vector<std::string>& args, std::ostream& out,
               const Builder::Runner& runner);

}  // namespace QN::msbuild
