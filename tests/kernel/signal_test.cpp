/*
 * Checks how signals hold, delay and apply values and when their bound actions fire, all on the
 * process's one simulator from GetSimulator. A Signal assignment is queued and applied only by
 * later simulator steps, while a DirectSignal applies and fires at once. The comparator given as
 * third template argument decides, from the old and new value, whether the bindings fire.
 * BoolSignal and BoolDirect use std::greater<bool>, so only a false-to-true change fires. Tests
 * that step the simulator first call StartSimulator, so that their steps count from after its
 * start updates.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::Recorder;
using BoolSignal = Signal<bool, Event, std::greater<bool>>;
using BoolDirect = DirectSignal<bool, Event, std::greater<bool>>;

// The start updates of the simulator take the first two steps; tests begin after them.
void StartSimulator() {
    GetSimulator().Step();
    GetSimulator().Step();
}

TEST(SignalTest, ZeroDelayAssignmentAppliesInALaterDeltaCycle) {
    StartSimulator();
    Recorder r;
    BoolSignal s;
    s.Bind(r.Action(&Recorder::A));
    s = true;
    EXPECT_FALSE(s.Read());
    EXPECT_EQ("", r.trail);
    GetSimulator().Step();  // takes the update in
    GetSimulator().Step();  // runs it
    EXPECT_TRUE(s.Read());
    EXPECT_EQ("A", r.trail);
    s = true;  // no rising edge: value stays, nothing fires
    test::Settle(4);
    EXPECT_TRUE(s.Read());
    EXPECT_EQ("A", r.trail);
}

// Each update is compared with the value it replaces: true over false fires A, then false over
// true fires nothing, leaving false with one A.
TEST(SignalTest, UpdatesApplyInOrderEachAgainstTheValueBefore) {
    StartSimulator();
    Recorder r;
    BoolSignal s;
    s.Bind(r.Action(&Recorder::A));
    s = true;
    s = false;
    test::Settle(3);
    EXPECT_FALSE(s.Read());
    EXPECT_EQ("A", r.trail);
}

TEST(SignalTest, AbsoluteSimTimeAppliesWhenTimeReachesIt) {
    StartSimulator();
    Recorder r;
    BoolSignal s;
    s.Bind(r.Action(&Recorder::A));
    s.Set(true, SimTime(100));
    // A delay counts from the current simulated time, so this update falls at 10, before the
    // absolute 100 above, and the first Step jumps straight there.
    s.Set(true, Tick * 10);
    Signal<int> n;
    n.Set(7, Tick * 50);
    GetSimulator().Step();
    EXPECT_EQ(10u, GetSimulator().CurrentSimTime().Get());
    EXPECT_TRUE(s.Read());
    EXPECT_EQ("A", r.trail);
    GetSimulator().Step();
    EXPECT_EQ(50u, GetSimulator().CurrentSimTime().Get());
    EXPECT_EQ(7, n.Read());
    GetSimulator().Step();
    EXPECT_EQ(100u, GetSimulator().CurrentSimTime().Get());
}

TEST(SignalTest, RealTimeDelayWaitsForTheClock) {
    StartSimulator();
    Signal<int> n;
    n.Set(1, MSec * 30);
    n.Set(2, RealTime::Now() + MSec * 60);
    GetSimulator().Run(MSec * 500);
    EXPECT_EQ(0, n.Read());  // the real-time queue alone does not keep Run going
    // Passing a simulated-time limit as well keeps this run going long enough for both real-time
    // updates to come due; the one due last leaves 2.
    GetSimulator().Run(Tick * 1, MSec * 200);
    EXPECT_EQ(2, n.Read());
}

TEST(SignalTest, ZeroRealDelayGoesThroughTheDeltaQueue) {
    StartSimulator();
    Signal<int> n;
    n.Set(5, RealDiff(0.0));
    // As with a zero-delay assignment, one step takes the update in and the next applies it.
    GetSimulator().Step();
    GetSimulator().Step();
    EXPECT_EQ(5, n.Read());
}

TEST(SignalTest, DirectPulseFiresOnceOnTheRisingEdge) {
    Recorder r;
    BoolDirect s;
    s.Bind(r.Action(&Recorder::A));
    // Applied at once: the rising edge fires A inside the assignment, and the falling one below
    // changes the value but fires nothing.
    s = true;
    EXPECT_EQ("A", r.trail);
    s = false;
    EXPECT_FALSE(s.Read());
    EXPECT_EQ("A", r.trail);
}

TEST(SignalTest, DefaultConditionFiresOnEveryChange) {
    Recorder r;
    DirectSignal<int> s(3);
    s.Bind(r.Action(&Recorder::A));
    // Assigning the value already held is no change and fires nothing; 4 and 5 each fire once.
    s = 3;
    s = 4;
    s = 5;
    EXPECT_EQ("AA", r.trail);
}

TEST(SignalTest, ConstSignalDropsBindings) {
    Recorder r;
    ConstSignal<bool> c(true);
    c.Bind(r.Action(&Recorder::A));
    EXPECT_TRUE(c.GetEvent().Empty());
    EXPECT_TRUE(c.Read());
}

TEST(SignalTest, MoveTakesBindingsInReverse) {
    Recorder r;
    BoolDirect from, to;
    from.Bind(r.Action(&Recorder::A));
    from.Bind(r.Action(&Recorder::B));
    // After the move, from fires nothing, and to fires B before A, the reverse of the order in
    // which they were bound.
    to.Move(from);
    from = true;
    EXPECT_EQ("", r.trail);
    to = true;
    EXPECT_EQ("BA", r.trail);
}

TEST(SignalTest, HandlerChainsBindOneActionToEveryOperand) {
    struct M : Module {
        M() {
            Handler(&M::OnChange) << a << b << e;
            AsyncHandler(&M::OnAsync) << a;
        }
        void OnChange() { ++changes; }
        void OnAsync() { ++async; }
        DirectSignal<int> a, b;
        Event e;
        int changes = 0, async = 0;
    } m;
    m.a = 1;
    m.b = 1;
    m.e();
    EXPECT_EQ(3, m.changes);
    GetSimulator().Run();  // its steps wait for the worker pool
    EXPECT_EQ(1, m.async);
}

TEST(SignalTest, AssignmentsFromAnotherThreadApplyOnTheSteppingThread) {
    StartSimulator();
    struct M : Module {
        M() { Handler(&M::OnChange) << s; }
        void OnChange() {
            ++changes;
            if (std::this_thread::get_id() != stepper) ++elsewhere;
        }
        Signal<int> s;
        std::thread::id stepper = std::this_thread::get_id();
        int changes = 0, elsewhere = 0;
    } m;
    std::thread writer([&] {
        // Each of the 1000 values differs from the one before, so with the default condition each
        // applied update fires once; elsewhere counts runs off the thread that built m and steps.
        for (int i = 1; i <= 1000; ++i) m.s = i;
    });
    for (int step = 0; step < 100000 && m.s.Read() != 1000; ++step) GetSimulator().Step();
    writer.join();
    test::Settle(3);
    EXPECT_EQ(1000, m.s.Read());
    EXPECT_EQ(1000, m.changes);
    EXPECT_EQ(0, m.elsewhere);
}

TEST(SignalTest, ResetFreesPendingUpdates) {
    StartSimulator();
    auto* s = new Signal<std::string>();
    *s = std::string(100, 'x');
    s->Set(std::string(100, 'y'), Tick * 5);
    s->Set(std::string(100, 'z'), RealTime::Now() + Day);
    GetSimulator().Reset();  // the sanitizer build reports a leak if the three are not freed
    test::Settle(4);
    EXPECT_EQ("", s->Read());
    delete s;
}

TEST(SignalTest, ResetFromAHandlerKeepsTheRunningUpdate) {
    StartSimulator();
    struct M : Module {
        M() { Handler(&M::OnChange) << s; }
        void OnChange() { GetSimulator().Reset(); }
        Signal<int> s, other;
    } m;
    // Applying s runs OnChange, whose Reset drops the update of other queued behind it, while s
    // keeps 1.
    m.s = 1;
    m.other = 2;
    test::Settle(4);
    EXPECT_EQ(1, m.s.Read());
    EXPECT_EQ(0, m.other.Read());
}

}  // namespace
}  // namespace ORN
