// Ports, nets and connectors as generated modules use them. Each test runs in its own process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/orn.h"
#include "target_paths.h"

namespace ORN {
namespace {

// A leaf module: counts changes of its input, copies them to its output (+1).
struct Leaf : Module {
    InPort<int> in;
    OutPort<int> out;
    std::vector<int> seen;
    ORN_CONNECTOR2(in, out)
    explicit Leaf(const std::string& name) : Module(name), in(7) { Handler(&Leaf::OnIn) << in; }
    void OnIn() {
        seen.push_back(in.Read());
        out = in.Read() + 1;
    }
};

// A middle module that hands its own ports down to a leaf: ports connected to ports.
struct Middle : Module {
    InPort<int> in;
    OutPort<int> out;
    Leaf leaf;
    ORN_CONNECTOR2(in, out)
    explicit Middle(const std::string& name) : Module(name), leaf(name + ".leaf") { leaf(in, out); }
};

struct Top : Module {
    Signal<int> a;
    Wire<int> b;
    Middle middle;
    Leaf alone;
    std::vector<std::string> order;
    explicit Top(const std::string& name)
        : Module(name), a(1), middle(name + ".middle"), alone(name + ".alone") {
        middle(a, b);
        alone(_, _);
        Handler(&Top::OnB) << b;
    }
    void OnB() { order.push_back("b=" + std::to_string(b.Read())); }
};

TEST(ModuleTest, PortChainsReachTheNetsOfTheOutermostConnection) {
    Top top("top");
    EXPECT_EQ(top.middle.leaf.in.Read(), 1);  // reads the parent's net through two ports
    EXPECT_EQ(top.alone.in.Read(), 7);        // unconnected: its default
    top.a = 5;                                // a Signal: applied in a following delta
    EXPECT_TRUE(top.middle.leaf.seen.empty());
    GetSimulator().Run();
    EXPECT_EQ(top.middle.leaf.seen, (std::vector<int>{5}));
    EXPECT_EQ(top.b.Read(), 6);  // the leaf wrote through two ports to a Wire
    EXPECT_EQ(top.order, (std::vector<std::string>{"b=6"}));
    top.alone.in = 3;  // an unconnected port fires its own bindings
    EXPECT_EQ(top.alone.seen, (std::vector<int>{3}));
    EXPECT_EQ(top.alone.out.Read(), 4);
}

// Bindings made on a port before it is connected move to the net; moving reverses the order of
// permanent bindings, level by level.
struct Two : Module {
    InPort<bool> in;
    std::vector<std::string>* log;
    ORN_CONNECTOR1(in)
    Two(const std::string& name, std::vector<std::string>* l) : Module(name), log(l) {
        Handler(&Two::First) << in;
        Handler(&Two::Second) << in;
    }
    void First() { log->push_back(GetName() + ".first"); }
    void Second() { log->push_back(GetName() + ".second"); }
};

TEST(ModuleTest, ConnectingMovesBindingsInReverseOrder) {
    std::vector<std::string> log;
    struct Holder : Module {
        DirectSignal<bool> net;
        Two two;
        explicit Holder(std::vector<std::string>* l) : Module("h"), two("two", l) { two(net); }
    } h(&log);
    h.net = true;
    EXPECT_EQ(log, (std::vector<std::string>{"two.second", "two.first"}));
}

// Event nets: writing fires them; reading and tracing give the firing count.
struct Pulser : Module {
    OutPort<int> fire;
    ORN_CONNECTOR1(fire)
    Pulser() : Module("p") {}
};

TEST(ModuleTest, AnEventNetFiresOnWriteAndReadsItsFiringCount) {
    struct Holder : Module {
        Event e;
        Pulser p;
        int runs = 0;
        Holder() : Module("h") {
            p(e);
            Handler(&Holder::OnE) << e;
        }
        void OnE() { ++runs; }
    } h;
    h.p.fire = 1;
    h.p.fire = 1;
    EXPECT_EQ(h.runs, 2);
    EXPECT_EQ(h.e.Read(), 2u);
}

TEST(ModuleTest, TestProgramCallsAndTraces) {
    const std::string path = std::string(ORN_TEST_BINARY_DIR) + "/module-test.trace";
    std::filesystem::remove(path);
    EXPECT_EXIT(
        {
            SetTraceFile(path);
            struct Traced : Module {
                Signal<double> level;
                Event e;
                Traced() : Module("t") {
                    Handler(&Traced::Trace) << level << e << eReset();
                    MakeFiber(&Traced::Body, -1);  // a negative stack size means the default
                }
                void Trace() {
                    AddTrace(GetName() + ".level", level);
                    AddTrace(GetName() + ".e", e);
                }
                void Body() {
                    Wait(Tick * 3);
                    level = level.Read() + 0.5;
                    e();
                }
            } t;
            ORN::Run(Tick * 10, Sec * 10);
            if (GetSimTime().Get() < 10) std::exit(3);
            ORN::Close();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("t.level"), std::string::npos);
    EXPECT_NE(bytes.find("t.e"), std::string::npos);
}

}  // namespace
}  // namespace ORN
