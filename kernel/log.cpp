#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "kernel/end_lock.h"
#include "kernel/log_flush.h"
#include "kernel/orn_log.h"
#include "kernel/write_failure.h"

namespace ORN {
namespace {

// The log file's buffer. A write that fails (a full disk) is said once on standard error; what
// the log is given afterwards is dropped, as on a file that never opened.
//
// It keeps no bytes of its own in the stream (no put area): every write comes here, under a
// lock, into the file's buffer. So a thread other than the one writing the log may flush it at
// any moment: the signal watcher does, when a signal ends the run while the model is in its own
// code, maybe in the middle of a line. The log is written a line at a time, not per event, so
// the lock costs nothing that counts.
class LogFileBuf : public std::streambuf {
public:
    explicit LogFileBuf(std::string name) : name_(std::move(name)) {}
    bool Open() {
        std::lock_guard guard(mutex_);
        if (file_.open(name_, std::ios::out | std::ios::trunc)) return true;
        Failed();
        return false;
    }
    // Any thread.
    void FlushNow() {
        std::lock_guard guard(mutex_);
        Sync();
    }
    // At an end by std::terminate, which may come from inside a write to this file on this very
    // thread.
    void FlushAtTheEnd() {
        std::unique_lock lock(mutex_, std::defer_lock);
        if (imp::LockAtTheEnd(lock, [] { return false; })) Sync();
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard guard(mutex_);
        if (!traits_type::eq_int_type(file_.sputc(traits_type::to_char_type(c)),
                                      traits_type::eof()))
            return c;
        Failed();
        return traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::lock_guard guard(mutex_);
        const std::streamsize written = file_.sputn(text, count);
        if (written < count) Failed();
        return written;
    }
    int sync() override {
        std::lock_guard guard(mutex_);
        return Sync();
    }

private:
    int Sync() {
        const int result = file_.pubsync();
        if (result != 0) Failed();
        return result;
    }
    void Failed() { imp::ReportWriteFailure("log file", name_, errno); }
    std::string name_;
    std::mutex mutex_;  // guards file_
    std::filebuf file_;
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
    state.file->buffer.FlushNow();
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
    FlushLogFileNow();
}

void imp::FlushLogFileNow() {
    LogState& state = State();
    if (state.file) state.file->buffer.FlushNow();
}

void imp::FlushLogAtTheEnd(bool theModelsStreamToo) {
    LogState& state = State();
    std::ostream* current = state.current.load();
    if (state.file) state.file->buffer.FlushAtTheEnd();
    if (theModelsStreamToo && (!state.file || current != &state.file->stream)) current->flush();
}

std::string imp::CurrentExceptionText() {
    if (!std::current_exception()) return "no additional information available";
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (int n) {
        return std::to_string(n);
    } catch (...) {
        return "no additional information available";
    }
}

std::ostream& Log() { return *State().current.load(std::memory_order_acquire); }

void SetLog(std::ostream& stream) { State().current.store(&stream, std::memory_order_release); }

void SetLog(const std::string& fileName) {
    LogState& state = State();
    if (!state.file) state.file = std::make_unique<LogFile>(fileName);
    state.current.store(&state.file->stream, std::memory_order_release);
}

void LogException() { Log() << imp::CurrentExceptionText(); }

}  // namespace ORN
