// A signal deleted while an update of it is pending: the update is dropped with it (and with the
// update the firing of its event and the handlers bound to it), and the run goes on as if the
// signal had never been written. Updates of other signals stay. Each case runs in a child process
// with its own time-out (a use after free shows there as a crash or a sanitizer's report).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::Act;

enum class Pending {
    ZeroDelay,          // *sig = 5
    SimulatedDelay,     // Set(5, 10 ticks): time must not go to 10 for it
    RealTimeDelay,      // Set(5, a real-time delay already due)
    FromAnotherThread,  // assigned on another thread: the queue's incoming list
    SameCycle,          // deleted by an action of the delta cycle that would apply the update
    SameTime,           // deleted by an event of the time step that would apply the update
};

struct DeletedCase {
    const char* name;
    Pending pending;
};

void PrintTo(const DeletedCase& row, std::ostream* out) { *out << row.name; }

struct Model : EventHandler {
    Signal<int>* doomed = new Signal<int>(0);
    Signal<int> kept{0};
    int fired = 0;      // handler bound to the doomed signal
    int keptFired = 0;  // handler bound to the kept one
    bool otherRan = false;
    void OnDoomed() { ++fired; }
    void OnKept() { ++keptFired; }
    void Delete() {
        delete doomed;
        doomed = nullptr;
    }
    void Other() { otherRan = true; }
};

void DeleteWithAPendingUpdate(Pending pending) {
    Simulator& sim = GetSimulator();
    sim.Run();  // the start-up steps
    Model m;
    m.Handler(&Model::OnDoomed) << *m.doomed;
    m.Handler(&Model::OnKept) << m.kept;
    m.Schedule(&Model::Other, SimDiff(3));
    m.kept = 7;
    switch (pending) {
        case Pending::ZeroDelay:
            *m.doomed = 5;
            m.Delete();
            break;
        case Pending::SimulatedDelay:
            m.doomed->Set(5, SimDiff(10));
            m.Delete();
            break;
        case Pending::RealTimeDelay:
            m.doomed->Set(5, RealDiff(1e-9));
            m.Delete();
            break;
        case Pending::FromAnotherThread:
            std::thread([&] { *m.doomed = 5; }).join();
            m.Delete();
            break;
        case Pending::SameCycle:
            m.Schedule(&Model::Delete, SimDiff(0));
            *m.doomed = 5;  // after the delete, in the same delta cycle
            break;
        case Pending::SameTime:
            m.Schedule(&Model::Delete, SimTime(2));  // scheduled first: runs first at time 2
            m.doomed->Set(5, SimTime(2));
            break;
    }
    sim.Run();
    for (int i = 0; i < 3; ++i) sim.Step();  // the real-time heap is not waited for by Run
    ORN_CHILD_CHECK(m.doomed == nullptr);
    ORN_CHILD_CHECK(m.fired == 0);
    ORN_CHILD_CHECK(m.otherRan);
    ORN_CHILD_CHECK(m.kept.Read() == 7 && m.keptFired == 1);
    // Nothing was left for the dropped update: time went to the last event that stayed.
    ORN_CHILD_CHECK(sim.CurrentSimTime().Get() == 3);
}

class DeletedSignalTest : public testing::TestWithParam<DeletedCase> {};

TEST_P(DeletedSignalTest, DropsItsPendingUpdateAndTheRunGoesOn) {
    const Pending pending = GetParam().pending;
    const test::ChildOutcome outcome = test::RunInChild([&] { DeleteWithAPendingUpdate(pending); });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
    EXPECT_TRUE(outcome.Clean()) << outcome.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletedSignalTest,
    testing::Values(DeletedCase{"ZeroDelayUpdate", Pending::ZeroDelay},
                    DeletedCase{"SimulatedTimeUpdate", Pending::SimulatedDelay},
                    DeletedCase{"RealTimeUpdate", Pending::RealTimeDelay},
                    DeletedCase{"UpdateFromAnotherThread", Pending::FromAnotherThread},
                    DeletedCase{"DeletedInTheCycleThatWouldApplyIt", Pending::SameCycle},
                    DeletedCase{"DeletedAtTheTimeThatWouldApplyIt", Pending::SameTime}),
    [](const testing::TestParamInfo<DeletedCase>& row) { return row.param.name; });

}  // namespace
}  // namespace ORN
