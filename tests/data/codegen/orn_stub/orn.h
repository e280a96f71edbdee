// A stand-in for the kernel's public header that declares just the names generated modules use,
// so that the generated text can be compiled before and apart from the kernel.
#pragma once

#include <ostream>
#include <string>

namespace ORN {

using TimeT = long long;
// Time is counted in Tick units; Sec is 1000 of them.
inline constexpr TimeT Tick = 1;
inline constexpr TimeT Sec = 1000;

struct Event {};
struct AnyCondition {};

// Every port and net kind derives from this template. The value constructor discards its argument
// so that generated initialisers such as count(0) and w1(5) compile, and Read returns a
// value-initialised T.
template <class T, class E = Event, class C = AnyCondition>
struct InPort {
    InPort() = default;
    explicit InPort(const T&) {}
    T Read() const { return T(); }
};
template <class T, class E = Event, class C = AnyCondition>
struct OutPort : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
template <class T, class E = Event, class C = AnyCondition>
struct Port : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
template <class T, class E = Event, class C = AnyCondition>
struct Wire : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
template <class T, class E = Event, class C = AnyCondition>
struct Signal : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
template <class T, class E = Event, class C = AnyCondition>
struct QSignal : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
template <class T, class E = Event, class C = AnyCondition>
struct DirectSignal : InPort<T, E, C> { using InPort<T, E, C>::InPort; };
// Takes only the value type; the event and condition parameters stay at their defaults.
template <class T>
struct ConstSignal : InPort<T> { using InPort<T>::InPort; };

// Accepts any trigger and returns itself, so chains like Handler(...) << clk << count compile.
struct Binding {
    template <class Trigger>
    Binding& operator<<(const Trigger&) { return *this; }
};

struct UnconnectedPort {};

class Module {
public:
    // GetName returns the name given at construction, which the generated LogCount writes.
    explicit Module(const std::string& name) : name_(name) {}
    std::string GetName() const { return name_; }

protected:
    // What generated instance connections pass for an unconnected pin.
    static const UnconnectedPort _;

    // M is deduced from the member pointer, so &Counter::OnClk binds without naming the class; the
    // returned Binding takes the trigger list.
    template <class M>
    Binding Handler(void (M::*)()) { return {}; }
    template <class M>
    Binding AsyncHandler(void (M::*)()) { return {}; }
    // The stack size is accepted and ignored; the function is never called.
    template <class M>
    void MakeFiber(void (M::*)(), int stackSize = 0) { (void)stackSize; }
    template <class M>
    void MakeThread(void (M::*)(), int stackSize = 0) { (void)stackSize; }

private:
    std::string name_;
};

// Only declared here; generated and test code that calls them compiles against these signatures.
std::ostream& Log();
TimeT GetSimTime();
template <class Net>
void AddTrace(const std::string& name, const Net& net);
void Run(TimeT simulated, TimeT real);
void SetLog(const char* file);
void SetTraceFile(const char* file);
void Close();

}  // namespace ORN

// A variadic call operator that takes any number of nets of any type by reference, so an instance
// connection compiles whatever it passes, including the protected _.
#define ORN_CONNECT_ANY template <class... Nets> void operator()(Nets&...) {}
// Each connector macro ignores the names it is given and expands to the same operator.
#define ORN_CONNECTOR1(a) ORN_CONNECT_ANY
#define ORN_CONNECTOR2(a, b) ORN_CONNECT_ANY
#define ORN_CONNECTOR3(a, b, c) ORN_CONNECT_ANY
#define ORN_CONNECTOR4(a, b, c, d) ORN_CONNECT_ANY
#define ORN_CONNECTOR5(a, b, c, d, e) ORN_CONNECT_ANY
