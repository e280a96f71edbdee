#include "util/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace QN::util {
namespace {

// Every index is worked on exactly once, however the calls are spread, down to no call at all.
TEST(ForEachInParallel, CallsEachIndexOnce) {
    struct Case {
        std::size_t count;
        unsigned maxThreads;
        std::size_t minPerThread;
    };
    for (const Case& c : {Case{0, 4, 1}, Case{1, 4, 1}, Case{5, 1, 1}, Case{1000, 4, 16},
                          Case{1000, 8, 0}, Case{3, 4, 100}}) {
        std::vector<std::atomic<int>> calls(c.count);
        ForEachInParallel(
            c.count, [&](std::size_t i) { ++calls[i]; }, c.maxThreads, c.minPerThread);
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(calls[i].load(), 1) << "index " << i << " of " << c.count;
    }
}

// A failing call reaches the caller, spread over threads or not; on one thread the calls after it
// are not made.
TEST(ForEachInParallel, ThrowsWhatACallThrew) {
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<int> done{0};
        EXPECT_THROW(ForEachInParallel(
                         1000,
                         [&](std::size_t i) {
                             if (i == 10) throw std::runtime_error("bad module");
                             ++done;
                         },
                         threads, 1),
                     std::runtime_error);
        if (threads == 1) {
            EXPECT_EQ(done.load(), 10);
        }
    }
}

}  // namespace
}  // namespace QN::util
