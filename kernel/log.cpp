#include <atomic>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

#include "kernel/orn_log.h"

namespace ORN {
namespace {

// One object holds both the stream reference and the log file, so that whoever touches the log
// first fixes when it is destroyed (after every later-built static, such as the simulator, that
// may still log while it closes). Before the file goes, the reference goes back to std::cerr.
struct LogState {
    std::atomic<std::ostream*> current{&std::cerr};
    std::unique_ptr<std::ofstream> file;

    ~LogState() {
        if (file) {
            std::ostream* expected = file.get();
            current.compare_exchange_strong(expected, &std::cerr);
        }
    }
};

LogState& State() {
    static LogState state;
    return state;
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
