#pragma once

#include "util/process.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QN {

// Runs one program as a child with its input and output on pipes held by the designer (through
// util::RunToEnd): writes the input, collects everything the child writes to its standard output
// and standard error (in the order written) into the caller's text, and keeps the window alive
// meanwhile by letting the event loop run (platform::ProcessMessages) after every chunk and at
// least every 100 ms. The command is an argument vector: nothing passes through a shell, so no
// name in it can become a switch or a second command. A time-out or the stop check ends the
// child's whole process group, with SIGTERM first and SIGKILL only when the child is still
// running util::kTerminateGrace later; the child is always reaped before Run returns, and its
// exit status is read only then. The runner itself keeps no copy of the output: a caller that
// wants none passes no output text and takes the chunks as they come.
class TPlumber {
public:
    // output is the caller's and must outlive Run; it is emptied once the child has started and a
    // NUL byte in the child's output arrives as kNulMark. Null: the output is not collected.
    TPlumber(std::vector<std::string> command, std::string directory, std::string input,
             std::string* output, int bufferSize);

    // The child's environment, built for this run; without one it gets the designer's own.
    void SetEnvironment(util::Environment environment);
    // Ends the child when it runs longer than this (0: no limit).
    void SetTimeout(int milliseconds);
    // Asked between chunks and at least every 100 ms; true ends the child (Cancel).
    void SetStopCheck(std::function<bool()> stop);
    // Called with the milliseconds since the start, every half second while the child runs (the
    // test runner's "Running:" line).
    void SetStep(std::function<void(long long elapsedMilliseconds)> step);
    // Told at once when a time-out or the stop check has sent the child SIGTERM, and then at
    // least every half second of its grace with what it has written since (util::RunWatch).
    void SetEnding(std::function<void(const util::ChildRun& run)> ending);
    void SetEndingWrites(
        std::function<void(long long sinceTermMilliseconds, unsigned long long written)> writes);
    // Each chunk of output as it arrives (NUL bytes shown as in the output text), after it was
    // appended to the output text.
    void SetChunkHandler(std::function<void(const std::string& chunk)> handler);

    // The child's exit code, 128 + the signal for a child that a signal ended (a time-out, a stop
    // or a crash), or -1 when it could not be started. Never throws.
    int Run() noexcept;

    bool Started() const { return run_.started; }
    bool TimedOut() const { return run_.timedOut; }
    bool Stopped() const { return run_.stopped; }
    // The signal that ended the child; nothing when it exited by itself.
    std::optional<int> TermSignal() const { return run_.termSignal; }
    // How the last run went, without its output (which is the caller's text).
    const util::ChildRun& Result() const { return run_; }
    // Milliseconds from the start until the child ended, or until a time-out or the stop check
    // told it to end (the grace it then had is not counted).
    long long ElapsedMilliseconds() const { return run_.runTime.count(); }

    static constexpr const char* kNulMark = "\xE2\x90\x80";  // U+2400, the symbol for NUL

private:
    std::vector<std::string> command_;
    std::string directory_;
    std::string input_;
    std::string* output_;  // not owned
    int bufferSize_;
    std::optional<util::Environment> environment_;
    int timeout_ = 0;
    std::function<bool()> stop_;
    std::function<void(long long)> step_;
    std::function<void(const std::string&)> chunkHandler_;
    std::function<void(const util::ChildRun&)> ending_;
    std::function<void(long long, unsigned long long)> endingWrites_;
    std::string chunk_;  // reused for every chunk, so that streaming allocates nothing

    util::ChildRun run_;
};

}  // namespace QN
