#include <atomic>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

#include "kernel/orn_log.h"

namespace ORN {
namespace {

// One object holds both the stream reference and the log file. It is never destroyed: a step
// that the exit does not wait for (an asynchronous run given up by the close at exit, or the
// simulator thread when a kernel thread or worker calls exit) may log after every static has
// gone, also through a reference it took before. At exit the log goes back to std::cerr and the
// file is flushed, after the simulator's close, which is registered later and so runs first.
struct LogState {
    std::atomic<std::ostream*> current{&std::cerr};
    std::unique_ptr<std::ofstream> file;
};

LogState& State();

void FlushAtExit() {
    LogState& state = State();
    if (!state.file) return;
    std::ostream* expected = state.file.get();
    state.current.compare_exchange_strong(expected, &std::cerr);
    state.file->flush();
}

LogState& State() {
    static LogState* const state = [] {
        auto* made = new LogState;
        std::atexit(&FlushAtExit);
        return made;
    }();
    return *state;
}

}  // namespace

std::ostream& Log() { return *State().current.load(std::memory_order_acquire); }

void SetLog(std::ostream& stream) { State().current.store(&stream, std::memory_order_release); }

void SetLog(const std::string& fileName) {
    LogState& state = State();
    if (!state.file)
        state.file = std::make_unique<std::ofstream>(fileName, std::ios::out | std::ios::trunc);
    state.current.store(state.file.get(), std::memory_order_release);
}

void LogException() {
    std::ostream& log = Log();
    if (!std::current_exception()) {
        log << "no additional information available";
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        log << e.what();
    } catch (const std::string& s) {
        log << s;
    } catch (int n) {
        log << n;
    } catch (...) {
        log << "no additional information available";
    }
}

}  // namespace ORN
