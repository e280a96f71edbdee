#pragma once
// Small fixtures for kernel tests: a handler that records which of its actions ran, a log
// captured into a string for the duration of a test, and a look at whether a thread is blocked.

#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "kernel/orn.h"
#include "kernel/os_thread.h"
#include "support/process_state.h"

namespace ORN::test {

// The action of member on target, for any handler class.
template <class T>
ActionFunction Act(T* target, void (T::*member)()) {
    return ActionFunction(target, static_cast<ActionFunction::Member>(member));
}

// Each member appends its letter to trail, so a test reads the order of the actions that ran.
class Recorder : public Module {
public:
    explicit Recorder(const std::string& name = std::string()) : Module(name) {}

    void A() { trail += 'A'; }
    void B() { trail += 'B'; }
    void C() { trail += 'C'; }
    void D() { trail += 'D'; }
    void Throw() {
        trail += '!';
        throw std::runtime_error("boom");
    }

    ActionFunction Action(void (Recorder::*member)()) { return Act(this, member); }

    std::string trail;
};

class CapturedLog {
public:
    CapturedLog() { SetLog(text_); }
    ~CapturedLog() { SetLog(std::cerr); }
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
};

// Steps the simulator until it has nothing left to do (bounded, for a model that never settles).
inline void Settle(unsigned maxSteps = 100) {
    Simulator& simulator = GetSimulator();
    for (unsigned i = 0; i < maxSteps; ++i) simulator.Step();
}

// How long a test waits for something that must happen before it gives up: long enough that
// only a hang reaches it, however busy the machine, so the verdict is the condition waited for.
inline constexpr std::chrono::seconds kHangCap{60};

// Waits (up to kHangCap) until the thread with OS id `tid` of this process is blocked, as the
// kernel's /proc shows it; true when it is. A kernel thread that has scheduled its wake-up and
// sleeps until a step runs it is blocked in that sense.
inline bool WaitUntilBlocked(unsigned tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    const auto end = std::chrono::steady_clock::now() + kHangCap;
    while (std::chrono::steady_clock::now() < end) {
        const std::string stat = QN::testing::ReadProcFile(path);
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits (up to kHangCap) until the thread with OS id `tid` of this process has ended; true when
// it has. A detached thread leaves /proc when it ends.
inline bool WaitUntilGone(unsigned tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid);
    const auto end = std::chrono::steady_clock::now() + kHangCap;
    struct stat info;
    while (std::chrono::steady_clock::now() < end) {
        if (::stat(path.c_str(), &info) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits until `done` holds, up to kHangCap, the caller's assertion on `done` being the verdict.
template <class Done>
bool WaitUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + kHangCap;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// While it lives, a close waits up to kHangCap for a thread before giving it up: a test that means
// "the thread ended through its own stop path, the close gave nothing up" must not fail because
// a busy machine took longer than the 2 s a close allows.
class GenerousJoinBound {
public:
    GenerousJoinBound() : before_(imp::OsThread::SetJoinBound(kHangCap)) {}
    ~GenerousJoinBound() { imp::OsThread::SetJoinBound(before_); }
    GenerousJoinBound(const GenerousJoinBound&) = delete;
    GenerousJoinBound& operator=(const GenerousJoinBound&) = delete;

private:
    std::chrono::milliseconds before_;
};

}  // namespace ORN::test
