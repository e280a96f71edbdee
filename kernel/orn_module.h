// What generated modules use beyond the kernel's classes: ports and the remaining net kinds,
// the connector macros, the module's fiber and thread makers, and the free functions of test
// programs (Run, Close, GetSimTime, AddTrace and the simulator's signals).
//
// A port stands for the net it is connected to. Until it is connected it holds a value of its
// own (its default) and an event of its own, so that a module can bind its handlers to its
// ports in its constructor, before its parent connects them. Connecting moves those bindings
// to the net's event; from then on reads, writes and bindings go to the net. A port may be
// connected to another port (a parent's port handed to a child), which forwards in turn, so a
// chain of ports ends at the net its outermost port is connected to. A port connected to `_`
// stays on its own.
//
// Writes take the net's own semantics: a Wire or DirectSignal changes at once, a Signal or
// QSignal in a following delta cycle. A ConstSignal is read-only (a write to it is dropped);
// writing to an Event net fires it; reading an Event net gives its firing count.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "orn_event.h"
#include "orn_fiber.h"
#include "orn_signal.h"
#include "orn_simulator.h"
#include "orn_time.h"
#include "orn_trace.h"

namespace ORN {

// A signal that applies every assignment at once, like DirectSignal: a plain wire.
template <class T, class E = Event, class C = std::not_equal_to<T>>
class Wire : public DirectSignal<T, E, C> {
public:
    Wire() = default;
    Wire(const T& value) : DirectSignal<T, E, C>(value) {}
    Wire& operator=(const T& value) {
        DirectSignal<T, E, C>::operator=(value);
        return *this;
    }
};

// A queued signal: every assignment is applied in a following delta cycle, in order.
template <class T, class E = Event, class C = std::not_equal_to<T>>
class QSignal : public Signal<T, E, C> {
public:
    QSignal() = default;
    QSignal(const T& value) : Signal<T, E, C>(value) {}
    QSignal& operator=(const T& value) {
        Signal<T, E, C>::operator=(value);
        return *this;
    }
};

namespace imp {

// How a port reaches what it is connected to, whatever kind of net or port that is.
template <class T>
struct NetLink {
    void* net = nullptr;
    T (*read)(const void* net, const T& local) = nullptr;
    void (*write)(void* net, const T& value) = nullptr;
    EventBase& (*event)(void* net) = nullptr;
};

template <class T, class N>
NetLink<T> LinkTo(N& net) {
    NetLink<T> link;
    link.net = &net;
    link.read = [](const void* p, const T& local) -> T {
        if constexpr (requires(const N& n) {
                          { n.Read() } -> std::convertible_to<T>;
                      } &&
                      !std::is_base_of_v<EventBase, N>) {
            (void)local;
            return static_cast<const N*>(p)->Read();
        } else {
            return local;  // an Event, or a custom net without a value of this type
        }
    };
    link.write = [](void* p, const T& value) {
        N& n = *static_cast<N*>(p);
        if constexpr (std::is_base_of_v<EventBase, N>) n();
        else if constexpr (requires { n = value; }) n = value;
        // otherwise (a ConstSignal): read-only, the write is dropped
    };
    link.event = [](void* p) -> EventBase& {
        N& n = *static_cast<N*>(p);
        if constexpr (std::is_base_of_v<EventBase, N>) return n;
        else return n.GetEvent();
    };
    return link;
}

template <class N>
EventBase& EventOf(N& net) {
    if constexpr (std::is_base_of_v<EventBase, N>) return net;
    else return net.GetEvent();
}

template <class T, class E, class C>
class PortT : public SignalBase {
public:
    using ValueType = T;

    PortT() = default;
    PortT(const T& value) : local_(value) {}
    PortT(const PortT&) = delete;
    PortT& operator=(const PortT&) = delete;

    T Read() const { return link_.net ? link_.read(link_.net, local_.Read()) : local_.Read(); }
    PortT& operator=(const T& value) {
        if (link_.net) link_.write(link_.net, value);
        else local_ = value;
        return *this;
    }
    const EventBase& GetEvent() const override {
        return link_.net ? link_.event(link_.net) : local_.GetEvent();
    }
    EventBase& GetEvent() override {
        return link_.net ? link_.event(link_.net) : local_.GetEvent();
    }

    // Connects this port to a net or another port: the bindings made so far move over.
    template <class N>
    void Connect(N& net) {
        static_assert(std::is_base_of_v<SignalBase, N> || std::is_base_of_v<EventBase, N>,
                      "a port connects to a net or port (a SignalBase or EventBase)");
        EventOf(net).Move(GetEvent());
        link_ = LinkTo<T>(net);
    }
    void Connect(const UnconnectedPort&) {}

private:
    DirectSignal<T, E, C> local_;  // value and bindings while not connected
    NetLink<T> link_;
};

template <class Ports, class... Nets, std::size_t... I>
void ConnectEach(Ports ports, std::index_sequence<I...>, Nets&... nets) {
    (std::get<I>(ports).Connect(nets), ...);
}

// The connector call: the i-th argument is connected to the i-th port.
template <class... Ports, class... Nets>
void ConnectPorts(std::tuple<Ports&...> ports, Nets&... nets) {
    static_assert(sizeof...(Ports) == sizeof...(Nets),
                  "a module instance takes one argument per port");
    ConnectEach(ports, std::index_sequence_for<Ports...>{}, nets...);
}

template <class V>
double TraceValue(const V& value) {
    if constexpr (std::is_convertible_v<V, double>) return static_cast<double>(value);
    else return std::numeric_limits<double>::quiet_NaN();  // a value with no number
}

// The number of comma-separated names in a connector's port list as written (its text), so
// that the count in the connector's name is checked where the ports may not be declared yet.
// Commas inside brackets do not separate.
constexpr unsigned CountNames(const char* text) {
    unsigned names = 0;
    unsigned depth = 0;
    bool inName = false;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            inName = false;
        } else if (c != ' ' && c != '\t' && c != '\n' && !inName) {
            inName = true;
            ++names;
        }
    }
    return names;
}

inline unsigned StackSize(long long requested) {
    if (requested <= 0) return 0;
    if (requested > std::numeric_limits<unsigned>::max())
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(requested);
}

}  // namespace imp

template <class T, class E = Event, class C = std::not_equal_to<T>>
class InPort : public imp::PortT<T, E, C> {
public:
    using imp::PortT<T, E, C>::PortT;
    using imp::PortT<T, E, C>::operator=;
};

template <class T, class E = Event, class C = std::not_equal_to<T>>
class OutPort : public imp::PortT<T, E, C> {
public:
    using imp::PortT<T, E, C>::PortT;
    using imp::PortT<T, E, C>::operator=;
};

template <class T, class E = Event, class C = std::not_equal_to<T>>
class Port : public imp::PortT<T, E, C> {
public:
    using imp::PortT<T, E, C>::PortT;
    using imp::PortT<T, E, C>::operator=;
};

template <class T>
void Module::MakeFiber(void (T::*member)(), long long stackSize) {
    GetSimulator().MakeFiber(ActionFunction(this, static_cast<ActionFunction::Member>(member)),
                             imp::StackSize(stackSize));
}

template <class T>
void Module::MakeThread(void (T::*member)(), long long stackSize) {
    GetSimulator().MakeThread(ActionFunction(this, static_cast<ActionFunction::Member>(member)),
                              imp::StackSize(stackSize));
}

// The test program's calls.
inline void Run(SimDiff simLimit, RealDiff realLimit) { GetSimulator().Run(simLimit, realLimit); }
inline void Close() { GetSimulator().Close(); }
inline SimTime GetSimTime() { return GetSimulator().CurrentSimTime(); }

// Adds the current value of a port or net (for an Event: its firing count) to the trace file.
template <class S>
void AddTrace(const std::string& name, const S& net) {
    GetTraceFile().Add(name, GetSimTime(), imp::TraceValue(net.Read()));
}

// The simulator's signals, as triggers in generated code.
inline Simulator::InitSignal& eReset() { return GetSimulator().eReset(); }
inline Simulator::PulseSignal& eIdle() { return GetSimulator().eIdle(); }
inline Simulator::InitSignal& eStop() { return GetSimulator().eStop(); }
inline Simulator::PulseSignal& eTick() { return GetSimulator().eTick(); }
inline Simulator::PulseSignal& eRtTick() { return GetSimulator().eRtTick(); }
inline Simulator::PulseSignal& eDelta() { return GetSimulator().eDelta(); }

}  // namespace ORN

// The connector: ORN_CONNECTOR<N>(port, ...) in a module's public section gives the module a
// call operator that connects its N ports, in that order, to the N arguments. It expands to
// complete member definitions and leaves the section public; no semicolon follows it.
#define ORN_CONNECTOR_IMPL(count, ...)                                \
public:                                                               \
    static_assert(::ORN::imp::CountNames(#__VA_ARGS__) == (count),    \
                  "ORN_CONNECTOR count does not match its ports");    \
    template <class... OrnNets>                                       \
    void operator()(OrnNets&&... orn_nets) {                          \
        ::ORN::imp::ConnectPorts(std::tie(__VA_ARGS__), orn_nets...); \
    }                                                                 \
                                                                      \
public:

#include "orn_connectors.h"
