// The benchmark models on SystemC: the reference the kernel is measured against.
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include <systemc>

#include <memory>
#include <vector>

#include "bench/bench_models.h"

using namespace sc_core;

namespace {

long gCount = 0;
long gLimit = 0;  // the model's total: hops, events, toggles, waits or firings

// B1: a ring of signals; each stage writes its input plus one to its output, one delta a hop.
struct Stage : sc_module {
    sc_in<long> in;
    sc_out<long> out;
    SC_HAS_PROCESS(Stage);
    explicit Stage(sc_module_name n) : sc_module(n) {
        SC_METHOD(Hop);
        sensitive << in;
        dont_initialize();
    }
    void Hop() {
        if (++gCount < gLimit) out.write(in.read() + 1);
    }
};

double Ring(long stages) {
    std::vector<std::unique_ptr<sc_signal<long>>> wires;
    std::vector<std::unique_ptr<Stage>> ring;
    for (long i = 0; i < stages; ++i)
        wires.push_back(std::make_unique<sc_signal<long>>(sc_gen_unique_name("w")));
    for (long i = 0; i < stages; ++i) {
        ring.push_back(std::make_unique<Stage>(sc_gen_unique_name("stage")));
        ring.back()->in(*wires[i]);
        ring.back()->out(*wires[(i + 1) % stages]);
    }
    sc_start(SC_ZERO_TIME);
    wires[0]->write(1);
    const auto t0 = bench::ThreadCpuClock::now();
    sc_start();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B2: the hold model: M method processes, each re-notifying its own event after a random delay.
// Each holder starts with its own first delay: a method made sensitive to a per-holder event.
struct HoldModel : sc_module {
    std::vector<std::unique_ptr<sc_event>> first;
    std::vector<std::unique_ptr<bench::Lcg>> rngs;
    long m;
    SC_HAS_PROCESS(HoldModel);
    HoldModel(sc_module_name n, long count) : sc_module(n), m(count) {
        for (long i = 0; i < m; ++i) {
            first.push_back(std::make_unique<sc_event>());
            rngs.push_back(std::make_unique<bench::Lcg>(static_cast<unsigned>(i)));
            sc_spawn_options opt;
            opt.spawn_method();
            opt.dont_initialize();
            opt.set_sensitivity(first.back().get());
            bench::Lcg* rng = rngs.back().get();
            sc_event* own = first.back().get();
            sc_spawn(
                [rng, own] {
                    if (++gCount < gLimit)
                        own->notify(sc_time::from_value(rng->NextDelay() * 1000ull));
                },
                sc_gen_unique_name("h"), &opt);
        }
        SC_METHOD(Kick);
    }
    void Kick() {
        for (long i = 0; i < m; ++i) first[i]->notify(sc_time(rngs[i]->NextDelay(), SC_NS));
    }
};

double Hold(long pending) {
    HoldModel model("hold", pending);
    sc_start(SC_ZERO_TIME);
    const auto t0 = bench::ThreadCpuClock::now();
    sc_start();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B3: one clock signal fanning out to 1000 method processes.
struct Fanout : sc_module {
    sc_signal<bool> clk;
    long toggles = 0;
    SC_HAS_PROCESS(Fanout);
    explicit Fanout(sc_module_name n) : sc_module(n) {
        SC_METHOD(Toggle);
        for (unsigned i = 0; i < bench::kFanoutHandlers; ++i) {
            sc_spawn_options opt;
            opt.spawn_method();
            opt.dont_initialize();
            opt.set_sensitivity(&clk);
            sc_spawn([] { ++gCount; }, sc_gen_unique_name("h"), &opt);
        }
    }
    void Toggle() {
        if (toggles++ < gLimit) {
            clk.write(!clk.read());
            next_trigger(sc_time(1, SC_NS));
        }
    }
};

double Fan() {
    Fanout model("fanout");
    const auto t0 = bench::ThreadCpuClock::now();
    sc_start();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B4: K threads waiting zero time in turn, each in a loop that never ends: SystemC's threads have
// no other form, so the same model stands beside both of the kernel's ("waits" and "loop").
struct Waiters : sc_module {
    SC_HAS_PROCESS(Waiters);
    Waiters(sc_module_name n, long k) : sc_module(n) {
        for (long i = 0; i < k; ++i)
            sc_spawn(
                [] {
                    for (;;) {
                        sc_core::wait(SC_ZERO_TIME);
                        if (++gCount >= gLimit) sc_stop();
                    }
                },
                sc_gen_unique_name("t"));
    }
};

double Waits(long k) {
    Waiters model("waiters", k);
    const auto t0 = bench::ThreadCpuClock::now();
    sc_start();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B5: the work of the asynchronous handlers, which SystemC can only run one after another.
struct AsyncWork : sc_module {
    sc_event fire;
    long firings = 0;
    SC_HAS_PROCESS(AsyncWork);
    AsyncWork(sc_module_name n, unsigned us) : sc_module(n) {
        for (unsigned i = 0; i < bench::kAsyncHandlers; ++i) {
            sc_spawn_options opt;
            opt.spawn_method();
            opt.dont_initialize();
            opt.set_sensitivity(&fire);
            sc_spawn(
                [us] {
                    bench::BusyWork(us);
                    ++gCount;
                },
                sc_gen_unique_name("h"), &opt);
        }
        SC_METHOD(Fire);
    }
    void Fire() {
        if (firings++ < gLimit) {
            fire.notify(SC_ZERO_TIME);
            next_trigger(sc_time(1, SC_NS));
        }
    }
};

double Async(long us) {
    AsyncWork model("async", static_cast<unsigned>(us));
    const auto t0 = bench::Clock::now();
    sc_start();
    return bench::NsPer(bench::Clock::now() - t0, static_cast<double>(gCount));
}

}  // namespace

int sc_main(int argc, char** argv) {
    sc_report_handler::set_actions(SC_INFO, SC_DO_NOTHING);
    sc_report_handler::set_actions(SC_WARNING, SC_DO_NOTHING);
    const bench::Args args = bench::ParseArgs(argc, argv);
    gLimit = bench::LoopTotal(args);
    if (args.model == "ring") return bench::Report(Ring(args.param));
    if (args.model == "hold") return bench::Report(Hold(args.param));
    if (args.model == "fanout") return bench::Report(Fan());
    if (args.model == "waits" || args.model == "loop") return bench::Report(Waits(args.param));
    if (args.model == "async") return bench::Report(Async(args.param));
    return 2;
}
