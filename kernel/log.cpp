#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "kernel/log_flush.h"
#include "kernel/orn_log.h"
#include "kernel/write_failure.h"

namespace ORN {
namespace {

// The log file's buffer. A write that fails (a full disk) is said once on standard error; what
// the log is given afterwards is dropped, as on a file that never opened. Every write to the
// file goes through overflow or sync, or xsputn for a piece too large for the buffer.
class LogFileBuf : public std::filebuf {
public:
    explicit LogFileBuf(std::string name) : name_(std::move(name)) {}
    bool Open() {
        if (open(name_, std::ios::out | std::ios::trunc)) return true;
        Failed();
        return false;
    }

protected:
    int_type overflow(int_type c) override {
        const int_type result = std::filebuf::overflow(c);
        if (traits_type::eq_int_type(result, traits_type::eof()) &&
            !traits_type::eq_int_type(c, traits_type::eof()))
            Failed();
        return result;
    }
    int sync() override {
        const int result = std::filebuf::sync();
        if (result != 0) Failed();
        return result;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize written = std::filebuf::xsputn(text, count);
        if (written < count) Failed();
        return written;
    }

private:
    void Failed() { imp::ReportWriteFailure("log file", name_, errno); }
    std::string name_;
};

// The log file: the stream over its buffer, failed from the start when the file did not open.
struct LogFile {
    explicit LogFile(const std::string& name) : buffer(name), stream(&buffer) {
        if (!buffer.Open()) stream.setstate(std::ios::badbit);
    }
    LogFileBuf buffer;
    std::ostream stream;
};

// One object holds both the stream reference and the log file. It is never destroyed: a step
// that the exit does not wait for (an asynchronous run given up by the close at exit, or the
// simulator thread when a kernel thread or worker calls exit) may log after every static has
// gone, also through a reference it took before. At exit the log goes back to std::cerr and the
// file is flushed, after the simulator's close, which is registered later and so runs first.
struct LogState {
    std::atomic<std::ostream*> current{&std::cerr};
    std::unique_ptr<LogFile> file;
};

LogState& State();

void FlushAtExit() {
    LogState& state = State();
    if (!state.file) return;
    std::ostream* expected = &state.file->stream;
    state.current.compare_exchange_strong(expected, &std::cerr);
    state.file->stream.flush();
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

void imp::FlushLogNow() {
    Log().flush();
    LogState& state = State();
    if (state.file) state.file->stream.flush();
}

std::ostream& Log() { return *State().current.load(std::memory_order_acquire); }

void SetLog(std::ostream& stream) { State().current.store(&stream, std::memory_order_release); }

void SetLog(const std::string& fileName) {
    LogState& state = State();
    if (!state.file) state.file = std::make_unique<LogFile>(fileName);
    state.current.store(&state.file->stream, std::memory_order_release);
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
