#include "tools/msbuild/child_process.h"

#include "util/process.h"

#include <cstdio>
#include <iostream>

namespace QN::msbuild {

int RunChild(const std::vector<std::string>& argv) {
    // What this process wrote so far must come before the child's output.
    std::cout.flush();
    std::fflush(stdout);
    util::Process child = util::StartProcess(argv, "");
    if (!child.Started()) return -1;
    child.WaitFor(-1);
    return child.ExitCode().value_or(-1);
}

}  // namespace QN::msbuild
