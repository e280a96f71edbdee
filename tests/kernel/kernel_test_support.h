#pragma once
// Small fixtures for kernel tests: a handler that records which of its actions ran, and a log
// captured into a string for the duration of a test.

#include <sstream>
#include <stdexcept>
#include <string>

#include "kernel/orn.h"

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

}  // namespace ORN::test
