#include "kernel/uncaught_end.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "kernel/log_flush.h"
#include "kernel/orn_simulator.h"
#include "kernel/orn_trace.h"
#include "kernel/stop_signals.h"

namespace ORN::imp {

namespace {

std::terminate_handler gBefore = nullptr;

std::string Demangled(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// One line, written at once so that other threads' lines do not cut into it.
void SayHowItEnded() {
    std::string line = "orn: the run ended at simulated time " +
                       std::to_string(GetSimulator().CurrentSimTime().Get()) + " by ";
    if (const std::type_info* type = abi::__cxa_current_exception_type())
        line +=
            "an exception that nothing caught: " + Demangled(*type) + ": " + CurrentExceptionText();
    else line += "std::terminate, with no exception";
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The default handler would only say again what the line above said, so the end is its abort.
// A handler of the program's own is the program's choice of end, and is kept.
[[noreturn]] void EndAsBefore() {
    if (gBefore && gBefore != &__gnu_cxx::__verbose_terminate_handler) gBefore();
    std::abort();
}

// On the thread the exception ended: its own work stands still, so the stream the model set
// with SetLog is flushed too where that is the simulator's thread, its usual writer; elsewhere
// (a kernel thread, a worker) only the log file, under its lock, as the signal watcher does. The
// simulator is not closed: the close ends fibers and kernel threads, which runs the model's code
// again (their unwinding) in a program that is already failing; nothing needs it, since the
// process ends here.
//
// One end at a time: a SIGTERM's end under way on another thread finishes the process itself. An
// end that came from inside this thread's own end (a write that threw) says what happened and
// ends at once.
[[noreturn]] void EndUncaught() {
    if (!ClaimTheEnd()) {
        if (!EndClaimedHere()) ParkUntilTheEnd();
        try {
            SayHowItEnded();
        } catch (...) {
        }
        EndAsBefore();
    }
    try {
        // Standard output first: a runner that shows both in one stream shows what the model
        // printed before the line that says how it ended.
        std::fflush(stdout);
        SayHowItEnded();
        WriteTraceFileAtTheEnd();
        FlushLogAtTheEnd(GetSimulator().IsSimThread());
    } catch (...) {
        // What could be kept is kept; the end goes on.
    }
    EndAsBefore();
}

}  // namespace

void InstallUncaughtEnd() { gBefore = std::set_terminate(&EndUncaught); }

}  // namespace ORN::imp
