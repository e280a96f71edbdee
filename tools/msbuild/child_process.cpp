#include "tools/msbuild/child_process.h"

#include "tools/msbuild/build_group.h"
#include "util/process.h"

#include <signal.h>

#include <atomic>

namespace QN::msbuild {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

}  // namespace

void RequestStop() {
    stopRequested.store(true);
    // Everything the tools started hears it too, not only the tools themselves.
    if (const pid_t group = BuildGroup(); group != 0) kill(-group, SIGTERM);
}

bool StopRequested() { return stopRequested.load(); }

ChildEnd RunChild(const std::vector<std::string>& argv) {
    ChildEnd end;
    if (StopRequested()) {
        end.stopped = true;
        return end;
    }
    util::RunWatch watch;
    watch.stop = StopRequested;
    const util::ChildRun run =
        util::RunToEnd(argv, "", nullptr, std::nullopt, watch, {}, BuildGroup());
    end.started = run.started;
    end.startError = run.startError;
    // A stop signals the build's group at once, so a tool usually dies of it before the watch
    // asks: a tool that did not succeed while a stop was going on was stopped, not killed, and
    // the stop is said once for the build rather than by each tool.
    const bool failed = !run.exitCode || *run.exitCode != 0;
    end.stopped = run.stopped || (run.started && failed && StopRequested());
    end.output = run.output;
    if (run.termSignal) end.signal = *run.termSignal;
    else end.exitCode = run.exitCode.value_or(-1);
    return end;
}

}  // namespace QN::msbuild
