#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/terminate_grace.h"

// Child processes, started from an argument vector without a shell, so no text from a project
// can change what runs. Each child leads its own process group, so that ending it also ends
// whatever it started, unless the caller names a group for it to join (a build's shared group,
// which the caller ends itself); every child is reaped.
namespace QN::util {

// Environment variables by name, built for one child.
using Environment = std::map<std::string, std::string>;

// The environment of this process.
Environment CurrentEnvironment();

// Puts folders in front of the ":"-separated list in variable (PATH, LD_LIBRARY_PATH), keeping
// the old entries after them; empty folders and empty old entries are dropped.
void PrependSearchPath(Environment& environment, const std::string& variable,
                       const std::vector<std::string>& folders);

enum class StandardStreams {
    Inherited,   // the child shares ours
    Redirected,  // its input is a pipe we write to, its output and error one pipe we read from
    // Its input, output and error are the null device: what it starts and leaves running holds
    // nothing of ours, so it loses no stream when we end.
    Null,
};

// A started child. Not copyable; moving hands the child on. Destroying a handle whose child still
// runs leaves the child running, and a background waiter reaps it when it ends.
class Process {
public:
    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // 0 when the start failed.
    pid_t Id() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // Why the start failed: the system's error number (ENOENT, EACCES, E2BIG, ...); 0 once
    // started.
    int StartError() const { return startError_; }

    // Waits up to milliseconds (negative: without limit) for the child to end and reaps it; true
    // when it has ended. True at once for a child already reaped; false for no child.
    bool WaitFor(int milliseconds);
    // The exit status once ended: the child's exit code, or 128 plus the signal that ended it.
    std::optional<int> ExitCode() const { return exitCode_; }
    // The signal that ended the child, once ended; nothing when it exited by itself.
    std::optional<int> TermSignal() const { return termSignal_; }

    // Kills the child's whole process group and reaps the child.
    void Kill();
    // Sends signal to the child's whole process group, unless the child has been reaped (its
    // group's number may then belong to another). A child that joined a group not its own is
    // signalled alone: the others of that group are not this child's to end.
    void SignalGroup(int signal);
    // Whether the child has ended, without reaping it: until it is reaped its process-group
    // number stays its own, so the group can still be signalled safely.
    bool HasEnded();

    // With redirected streams: the write end of the child's input and the read end of its output
    // (-1 otherwise). The handle owns them; CloseInput tells the child its input has ended.
    int InputFd() const { return input_; }
    int OutputFd() const { return output_; }
    void CloseInput();

private:
    friend Process StartProcess(const std::vector<std::string>&, const std::string&,
                                const Environment*, StandardStreams, pid_t);
    void Reset() noexcept;

    pid_t pid_ = 0;
    int startError_ = 0;
    bool ownGroup_ = true;
    std::optional<int> exitCode_;
    std::optional<int> termSignal_;
    int input_ = -1;
    int output_ = -1;
};

// Starts arguments[0] (searched in our PATH when it holds no "/") with the arguments, in directory
// ("" keeps ours), with environment (null: ours), leading a process group of its own, or joining
// `group` when that is not 0. A program that cannot be started, a folder that does not exist or
// an empty argument vector gives a handle that is not Started(), with the reason.
Process StartProcess(const std::vector<std::string>& arguments, const std::string& directory,
                     const Environment* environment = nullptr,
                     StandardStreams streams = StandardStreams::Inherited, pid_t group = 0);

// Puts program in this process's place with the arguments argv (argv[0] included, ending in a
// null pointer) and this process's environment: the process keeps its id, parent and
// descriptors. Returns only when program could not be started, with the system's error number.
int ReplaceProcess(const std::string& program, char* const argv[]);

// How a child run to its end went, and what it wrote (output and error together, in order).
struct ChildRun {
    bool started = false;
    int startError = 0;     // why it could not be started (an errno value)
    bool timedOut = false;  // it was still running at the time-out and was ended
    bool stopped = false;   // the watcher's stop ended it
    // After a time-out or a stop: the child was still running kTerminateGrace after SIGTERM (or
    // after its last write, while it went on writing; kWritingGraceCap at the most), so SIGKILL
    // ended it.
    bool killed = false;
    // When killed: the time from SIGTERM to SIGKILL, whether the child wrote in that time, and
    // whether it was still writing when kWritingGraceCap (RunWatch::writingGraceCap) ended it.
    std::chrono::milliseconds killedAfter{0};
    bool wroteWhileEnding = false;
    bool killedWriting = false;
    // As Process::ExitCode; none when not started or when a time-out or a stop ended it by a
    // signal (a child that exited by itself on SIGTERM keeps its code).
    std::optional<int> exitCode;
    std::optional<int> termSignal;  // the signal that ended it (a crash, SIGTERM, SIGKILL)
    std::string output;             // empty when the watch keeps nothing
    // From the start until the child ended, or until a time-out or a stop told it to end: the
    // grace it then had is not part of its run.
    std::chrono::milliseconds runTime{0};
};

// What a caller watching a run (a window that must stay responsive) is told while it waits.
struct RunWatch {
    // Each piece of output as it arrives; it is kept in ChildRun::output as well, unless
    // keepOutput is false.
    std::function<void(const char* data, std::size_t size)> output;
    // False: the output goes to `output` alone, so that a child that writes without end costs
    // the caller no memory.
    bool keepOutput = true;
    // The time since the start, at least every half second while the child runs.
    std::function<void(std::chrono::milliseconds elapsed)> waiting;
    // Asked after every piece of output and at least every 100 ms; true ends the child's whole
    // process group (a Cancel). A window lets its events run here. Also asked while an ending
    // child has its grace, when the answer no longer counts.
    std::function<bool()> stop;
    // The most bytes one read of the output asks for.
    std::size_t chunk = 4096;
    // Told once, as soon as a time-out or the stop has sent the child SIGTERM (the run says
    // which, with its runTime): the grace that follows may be long, and the caller can say at
    // once what happened.
    std::function<void(const ChildRun& run)> ending;
    // During that grace, at least every half second: the time since SIGTERM and the bytes the
    // child has written since (to files and pipes alike, as the system counts them; 0 where it
    // does not say), so that a program writing a large trace is seen at work.
    std::function<void(std::chrono::milliseconds sinceTerm, unsigned long long written)>
        endingWrites;
    // The longest an ended child may go on writing before SIGKILL; a caller may give it less.
    std::chrono::milliseconds writingGraceCap = kWritingGraceCap;
};

// Starts the child with redirected streams, writes input to it (its input then ends; a child
// that stops reading gets no more, and the designer no SIGPIPE), collects its output and waits
// for it to end. When timeOut is given and passes first (or the watch's stop says so), the
// child's whole process group gets SIGTERM and, when the child is still running
// kTerminateGrace later, SIGKILL (a child still writing, such as a test program writing its
// trace, keeps the grace from its last write, up to kWritingGraceCap); whatever it started is killed once it has ended. Its output is
// read meanwhile, so a child writing while it ends cannot stall on a full pipe. Output left in the pipe by a grandchild that outlives the child is
// read only as far as it is there when the child ends, so such a grandchild cannot stall the
// caller.
// A group other than 0 is joined as StartProcess does; the child is then signalled alone.
ChildRun RunToEnd(const std::vector<std::string>& arguments, const std::string& directory,
                  const Environment* environment, std::optional<std::chrono::milliseconds> timeOut,
                  const RunWatch& watch = {}, const std::string& input = {}, pid_t group = 0);

}  // namespace QN::util
