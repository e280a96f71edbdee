// Each test runs once per context back end (the ucontext one everywhere, the hand-written one on
// x86_64), as separate test entries.
#include "kernel/fiber_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cfenv>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace ORN::imp {
namespace {

template <class Context>
struct Ring {
    Context main;
    std::vector<int> trace;
};

template <class Context>
class FiberContextTest : public ::testing::Test {};

using Backends = ::testing::Types<
#if defined(__x86_64__)
    AsmContext,
#endif
    UcontextContext>;

struct BackendNames {
    template <class T>
    static std::string GetName(int) {
#if defined(__x86_64__)
        if (std::is_same_v<T, AsmContext>) return "Asm";
#endif
        return "Ucontext";
    }
};
TYPED_TEST_SUITE(FiberContextTest, Backends, BackendNames);

// A fiber that hands control back and forth, keeping locals (also doubles, which live in
// callee-clobbered registers across calls) alive across switches.
template <class Context>
struct PingPong {
    Context main;
    Context* fiber = nullptr;
    std::vector<int> seen;

    static void Entry(void* arg) {
        auto* self = static_cast<PingPong*>(arg);
        double acc = 0.5;
        for (int i = 0; i < 3; ++i) {
            acc *= 2.0;
            self->seen.push_back(100 + i);
            self->fiber->SwitchTo(self->main);
        }
        self->seen.push_back(static_cast<int>(acc));
        for (;;) self->fiber->SwitchTo(self->main);  // never return
    }
};

TYPED_TEST(FiberContextTest, SwitchesBackAndForthKeepingState) {
    PingPong<TypeParam> p;
    TypeParam fiber(0, &PingPong<TypeParam>::Entry, &p);
    p.fiber = &fiber;
    for (int i = 0; i < 4; ++i) {
        p.seen.push_back(i);
        p.main.SwitchTo(fiber);
    }
    EXPECT_EQ(p.seen, (std::vector<int>{0, 100, 1, 101, 2, 102, 3, 4}));
}

// Many fibers resumed round-robin from main, each with its own small stack.
template <class Context>
struct Counter {
    Context* main;
    Context* self;
    int count = 0;
    static void Entry(void* arg) {
        auto* c = static_cast<Counter*>(arg);
        for (;;) {
            ++c->count;
            c->self->SwitchTo(*c->main);
        }
    }
};

TYPED_TEST(FiberContextTest, ManyFibersWithSmallStacksRunRoundRobin) {
    TypeParam main;
    std::vector<std::unique_ptr<TypeParam>> fibers;
    std::vector<Counter<TypeParam>> counters(50);
    for (auto& c : counters) {
        fibers.push_back(std::make_unique<TypeParam>(64 * 1024, &Counter<TypeParam>::Entry, &c));
        c.main = &main;
        c.self = fibers.back().get();
    }
    for (int round = 0; round < 10; ++round)
        for (auto& f : fibers) main.SwitchTo(*f);
    for (const auto& c : counters) EXPECT_EQ(c.count, 10);
    // Suspended fibers are destroyed without being unwound.
}

// A fiber that suspends inside a catch block must find its exception again when resumed,
// while the main context, which has none, must see none in between.
template <class Context>
struct Catcher {
    Context main;
    Context* fiber = nullptr;
    std::string inFiberAfterResume;
    static void Entry(void* arg) {
        auto* self = static_cast<Catcher*>(arg);
        try {
            throw std::runtime_error("fiber's own");
        } catch (...) {
            self->fiber->SwitchTo(self->main);
            try {
                throw;
            } catch (const std::exception& e) {
                self->inFiberAfterResume = e.what();
            }
        }
        for (;;) self->fiber->SwitchTo(self->main);
    }
};

TYPED_TEST(FiberContextTest, ExceptionBeingHandledBelongsToItsContext) {
    Catcher<TypeParam> c;
    TypeParam fiber(0, &Catcher<TypeParam>::Entry, &c);
    c.fiber = &fiber;
    c.main.SwitchTo(fiber);
    EXPECT_EQ(std::current_exception(), nullptr);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    try {
        throw 7;
    } catch (int) {
        c.main.SwitchTo(fiber);  // the fiber rethrows its own, not our int
        EXPECT_EQ(c.inFiberAfterResume, "fiber's own");
        try {
            throw;
        } catch (int v) {
            EXPECT_EQ(v, 7);
        }
    }
}

// ThreadSanitizer must be told of every switch, or it takes each fiber for the thread it runs on:
// it then checks nothing between fibers, and its record of which calls are under way goes wrong
// on every switch. Only the ThreadSanitizer build can see it.
template <class Context>
struct SanitizerView {
    Context main;
    Context* fiber = nullptr;
    std::vector<void*> seen;  // ThreadSanitizer's current fiber, at each stop of the fiber
    static void* Current() {
#if defined(__SANITIZE_THREAD__)
        return __tsan_get_current_fiber();
#else
        return nullptr;
#endif
    }
    static void Entry(void* arg) {
        auto* self = static_cast<SanitizerView*>(arg);
        for (;;) {
            self->seen.push_back(Current());
            self->fiber->SwitchTo(self->main);
        }
    }
};

TYPED_TEST(FiberContextTest, ThreadSanitizerFollowsEverySwitch) {
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "only the ThreadSanitizer build follows the switches";
#endif
    SanitizerView<TypeParam> v;
    TypeParam fiber(0, &SanitizerView<TypeParam>::Entry, &v);
    v.fiber = &fiber;
    void* const thread = SanitizerView<TypeParam>::Current();
    for (int i = 0; i < 3; ++i) {
        v.main.SwitchTo(fiber);
        EXPECT_EQ(SanitizerView<TypeParam>::Current(), thread);
    }
    ASSERT_EQ(v.seen.size(), 3u);
    for (void* inFiber : v.seen) {
        EXPECT_NE(inFiber, thread);
        EXPECT_EQ(inFiber, v.seen.front());
    }
}

TEST(FiberStackTest, RoundsUpToPagesAndDefaultsToOneMebibyte) {
    FiberStack byDefault(0);
    EXPECT_EQ(byDefault.Size(), kDefaultFiberStack);
    FiberStack odd(5000);
    EXPECT_GE(odd.Size(), 5000u);
    EXPECT_EQ(odd.Size() % 4096, 0u);
    EXPECT_EQ(static_cast<char*>(odd.Top()) - static_cast<char*>(odd.Bottom()),
              static_cast<long>(odd.Size()));
}

}  // namespace
}  // namespace ORN::imp
