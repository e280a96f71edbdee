// Fibers that cannot be had or that outgrow their stacks: the process says which and why, rather
// than a bare crash or a reason-less failure. Each case runs in a child process.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "kernel/orn.h"
#include "kernel_test_support.h"

namespace ORN {
namespace {

using test::Act;

// Each call takes a frame the compiler cannot drop or fold, until the stack runs out.
volatile bool gDeeper = true;
__attribute__((noinline)) unsigned Deeper(unsigned depth) {
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return (gDeeper ? Deeper(depth + 1) : 0) + frame[0];
}

struct Overflowing : EventHandler {
    void Body() {
        std::fprintf(stderr, "fiber %p\n", static_cast<void*>(Fiber::GetCurrent()));
        std::fflush(stderr);
        Deeper(0);
    }
};

struct StackCase {
    const char* name;
    unsigned stackSize;  // as given to MakeFiber
    unsigned bytes;      // as said
};

void PrintTo(const StackCase& row, std::ostream* out) { *out << row.name; }

class FiberStackOverflowTest : public testing::TestWithParam<StackCase> {};

TEST_P(FiberStackOverflowTest, NamesTheFiberAndItsStackSizeBeforeTheProcessEnds) {
    const StackCase& row = GetParam();
    const test::ChildOutcome outcome = test::RunInChild([&] {
        Simulator& sim = GetSimulator();
        static Overflowing* model = new Overflowing;
        sim.MakeFiber(Act(model, &Overflowing::Body), row.stackSize);  // runs first
        sim.MakeFiber(Act(model, &Overflowing::Body), 64 * 1024);      // a neighbour
        std::fprintf(stderr, "run\n");
        std::fflush(stderr);
        sim.Run();
    });
    EXPECT_FALSE(outcome.hung) << outcome.Describe();
    EXPECT_FALSE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
        << outcome.Describe();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(outcome.EndedBySignal(SIGSEGV)) << outcome.Describe();
#endif
    // The first fiber made runs first, to its overflow: the line names it.
    const std::size_t said = outcome.err.find("fiber 0x");
    ASSERT_NE(said, std::string::npos) << outcome.Describe();
    const std::string fiber = outcome.err.substr(said + 6, outcome.err.find('\n', said) - said - 6);
    const std::string line = "orn: the fiber " + fiber + " overflowed its stack of " +
                             std::to_string(row.bytes) + " bytes";
    EXPECT_NE(outcome.err.find(line), std::string::npos) << line << "\n" << outcome.Describe();
}

INSTANTIATE_TEST_SUITE_P(Cases, FiberStackOverflowTest,
                         testing::Values(StackCase{"SmallStack", 64 * 1024, 64 * 1024},
                                         StackCase{"DefaultStack", 0, 1024 * 1024}),
                         [](const testing::TestParamInfo<StackCase>& row) {
                             return row.param.name;
                         });

// Fibers made until the system refuses: the failure gives the system's reason and the limit of
// memory mappings that a fiber's stack counts against.
struct Idle : EventHandler {
    void Body() { Wait(SimDiff(1)); }
};

TEST(FiberCreationTest, AFailureGivesTheSystemsReasonAndTheLimit) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps a record of its own for every fiber: 32,000 of them take minutes.
    GTEST_SKIP() << "too slow under ThreadSanitizer";
#endif
    const test::ChildOutcome outcome = test::RunInChild([] {
        Simulator& sim = GetSimulator();
        static Idle* model = new Idle;
        std::string what;
        for (int made = 0; made < 1000000 && what.empty(); ++made) {
            try {
                sim.MakeFiber(Act(model, &Idle::Body), 4096);
            } catch (const std::runtime_error& e) {
                what = e.what();
            }
        }
        std::fprintf(stderr, "%s\n", what.c_str());
        ORN_CHILD_CHECK(what.find("Failed to create fiber: ") == 0);
        ORN_CHILD_CHECK(what.find("Cannot allocate memory") != std::string::npos);
        ORN_CHILD_CHECK(what.find("(vm.max_map_count)") != std::string::npos);
        std::_Exit(0);  // a process at its limit of mappings: no close
    });
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
}

}  // namespace
}  // namespace ORN
