#include "tools/msbuild/child_process.h"

#include "util/process.h"

#include <cstdio>
#include <iostream>

namespace QN::msbuild {

ChildEnd RunChild(const std::vector<std::string>& argv) {
    // What this process wrote so far must come before the child's output.
    std::cout.flush();
    std::fflush(stdout);
    util::Process child = util::StartProcess(argv, "");
    ChildEnd end;
    if (!child.Started()) return end;
    end.started = true;
    child.WaitFor(-1);
    if (const std::optional<int> signal = child.TermSignal()) end.signal = *signal;
    else end.exitCode = child.ExitCode().value_or(-1);
    return end;
}

}  // namespace QN::msbuild
