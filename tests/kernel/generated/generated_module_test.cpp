// A module written by the designer's code generation compiles against the kernel's public header
// and runs: its ports connect, its handlers fire, its log handler writes, its fiber runs.
#include <gtest/gtest.h>

#include <sstream>

#include "Counter.h"

namespace {

struct TestBench : ORN::Module {
    ORN::Signal<bool> clk;
    ORN::Wire<int> count;
    demo::Counter counter;
    TestBench() : ORN::Module("bench"), counter("bench.counter") { counter(clk, count); }
};

TEST(GeneratedModuleTest, ConnectsRunsAndLogsThroughItsPorts) {
    std::ostringstream log;
    ORN::SetLog(log);
    {
        TestBench bench;
        EXPECT_EQ(bench.count.Read(), 0);
        bench.clk = true;
        ORN::Run(ORN::Tick * 10, ORN::MSec * 50);
        bench.count = 5;  // the module's log handler is bound to its port "count"
        ORN::Close();
    }
    ORN::SetLog(std::cerr);
    EXPECT_EQ(log.str(), "\n0: bench.counter.count=5");
}

}  // namespace
