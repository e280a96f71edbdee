#include "kernel/pool_wait.h"

#include <gtest/gtest.h>

#include "kernel/orn.h"

namespace ORN {
namespace {

struct FollowUp : EventHandler {
    void Run() {}
};

// A pool whose last worker, at the moment the wait asks, schedules zero-delay work and
// finishes: the pool answers "idle" with that work just queued.
struct FinishingPool {
    ZeroScheduler* zero;
    FollowUp* followUp;
    mutable int asked = 0;
    bool Idle() const {
        if (asked++ == 0)
            zero->Schedule(
                ActionFunction(followUp, static_cast<ActionFunction::Member>(&FollowUp::Run)));
        return true;
    }
};

struct BusyThenIdlePool {
    mutable int busyAnswers;
    bool Idle() const { return busyAnswers-- <= 0; }
};

TEST(PoolWaitTest, WorkQueuedByTheLastFinishingActionIsSeen) {
    ZeroScheduler zero(16);
    FollowUp followUp;
    FinishingPool pool{&zero, &followUp};
    EXPECT_FALSE(imp::WaitForPool(zero, pool));  // time must not advance past that work
    zero.Clear();
}

TEST(PoolWaitTest, WaitsWhileThePoolIsBusyAndEndsEarlyForZeroDelayWork) {
    ZeroScheduler zero(16);
    BusyThenIdlePool busy{3};
    EXPECT_TRUE(imp::WaitForPool(zero, busy));
    EXPECT_LT(busy.busyAnswers, 0);  // it asked until the pool was idle

    FollowUp followUp;
    zero.Schedule(ActionFunction(&followUp, static_cast<ActionFunction::Member>(&FollowUp::Run)));
    BusyThenIdlePool neverIdle{1000000};
    EXPECT_FALSE(imp::WaitForPool(zero, neverIdle));
    zero.Clear();
}

}  // namespace
}  // namespace ORN
