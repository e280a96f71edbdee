#include "tools/msbuild/child_process.h"

#include "util/process.h"

#include <atomic>

namespace QN::msbuild {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

}  // namespace

void RequestStop() { stopRequested.store(true); }

bool StopRequested() { return stopRequested.load(); }

ChildEnd RunChild(const std::vector<std::string>& argv) {
    ChildEnd end;
    if (StopRequested()) {
        end.stopped = true;
        return end;
    }
    util::RunWatch watch;
    watch.stop = StopRequested;
    const util::ChildRun run = util::RunToEnd(argv, "", nullptr, std::nullopt, watch);
    end.started = run.started;
    end.stopped = run.stopped;
    end.output = run.output;
    if (run.termSignal) end.signal = *run.termSignal;
    else end.exitCode = run.exitCode.value_or(-1);
    return end;
}

}  // namespace QN::msbuild
