// The benchmark models on the kernel, the same models as systemc_models.cpp.
#include <atomic>
#include <memory>
#include <vector>

#include "bench/bench_models.h"
#include "kernel/orn.h"

using namespace ORN;

namespace {

long gCount = 0;
long gLimit = 0;  // the model's total: hops, events, toggles, waits or firings

template <class T, class M>
ActionFunction Act(T* target, M member) {
    return ActionFunction(target, static_cast<ActionFunction::Member>(member));
}

// B1: a ring of signals; each stage writes its input plus one to its output, one delta a hop.
struct Stage : EventHandler {
    Signal<long>* in;
    Signal<long>* out;
    void Hop() {
        if (++gCount < gLimit) *out = in->Read() + 1;
    }
};

double Ring(long stages) {
    std::vector<std::unique_ptr<Signal<long>>> wires;
    std::vector<Stage> ring(static_cast<std::size_t>(stages));
    for (long i = 0; i < stages; ++i) wires.push_back(std::make_unique<Signal<long>>());
    for (long i = 0; i < stages; ++i) {
        ring[i].in = wires[i].get();
        ring[i].out = wires[(i + 1) % stages].get();
        wires[i]->Bind(Act(&ring[i], &Stage::Hop));
    }
    GetSimulator().Run();  // the start-up steps
    *wires[0] = 1;
    const auto t0 = bench::ThreadCpuClock::now();
    GetSimulator().Run();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B2: the hold model: M holders, each re-scheduling itself after a random delay.
struct Holder : EventHandler {
    bench::Lcg rng{0};
    void Fire() {
        if (++gCount < gLimit) Schedule(&Holder::Fire, SimDiff(rng.NextDelay()));
    }
};

double Hold(long pending) {
    std::vector<Holder> holders(static_cast<std::size_t>(pending));
    GetSimulator().Run();
    for (long i = 0; i < pending; ++i) {
        holders[i].rng = bench::Lcg(static_cast<unsigned>(i));
        holders[i].Schedule(&Holder::Fire, SimDiff(holders[i].rng.NextDelay()));
    }
    const auto t0 = bench::ThreadCpuClock::now();
    GetSimulator().Run();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B3: one clock signal fanning out to 1000 handlers.
struct Fanout : EventHandler {
    Signal<bool> clk;
    long toggles = 0;
    void Count() { ++gCount; }
    void Toggle() {
        if (toggles++ < gLimit) {
            clk = !clk.Read();
            Schedule(&Fanout::Toggle, Tick);
        }
    }
};

double Fan() {
    Fanout model;
    for (unsigned i = 0; i < bench::kFanoutHandlers; ++i)
        model.clk.Bind(Act(&model, &Fanout::Count));
    GetSimulator().Run();
    model.Schedule(&Fanout::Toggle, Tick);
    const auto t0 = bench::ThreadCpuClock::now();
    GetSimulator().Run();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B4: K fibers waiting zero time in turn, timed per wait. "waits": each pass of a fiber's loop
// is one such wait. "loop": the fibers' actions never return; each loops over zero-time waits,
// and once the total is reached they go on waiting: the run ends at its next test of the stop flag.
struct Waiter : EventHandler {
    void Pass() {
        if (++gCount == gLimit) GetSimulator().Stop();
    }
    void Loop() {
        for (;;) {
            Wait(Tick * 0);
            Pass();
        }
    }
};

double Waits(long k, void (Waiter::*body)()) {
    Waiter w;
    for (long i = 0; i < k; ++i) GetSimulator().MakeFiber(Act(&w, body), 64 * 1024);
    const auto t0 = bench::ThreadCpuClock::now();
    GetSimulator().Run();
    return bench::NsPer(bench::ThreadCpuClock::now() - t0, static_cast<double>(gCount));
}

// B5: asynchronous handlers: each firing hands kAsyncHandlers jobs to the worker pool.
struct AsyncWork : EventHandler {
    Event fire;
    long firings = 0;
    unsigned us = 0;
    std::atomic<long> done{0};
    void Job() {
        bench::BusyWork(us);
        done.fetch_add(1, std::memory_order_relaxed);
    }
    void Fire() {
        if (firings++ < gLimit) {
            fire();
            Schedule(&AsyncWork::Fire, Tick);
        }
    }
};

double Async(long us) {
    AsyncWork model;
    model.us = static_cast<unsigned>(us);
    for (unsigned i = 0; i < bench::kAsyncHandlers; ++i)
        model.fire.BindAsync(Act(&model, &AsyncWork::Job));
    GetSimulator().Run();
    model.Schedule(&AsyncWork::Fire, Tick);
    const auto t0 = bench::Clock::now();
    GetSimulator().Run();
    return bench::NsPer(bench::Clock::now() - t0, static_cast<double>(model.done.load()));
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Args args = bench::ParseArgs(argc, argv);
    gLimit = bench::LoopTotal(args);
    double ns = -1;
    if (args.model == "ring") ns = Ring(args.param);
    else if (args.model == "hold") ns = Hold(args.param);
    else if (args.model == "fanout") ns = Fan();
    else if (args.model == "waits") ns = Waits(args.param, &Waiter::Pass);
    else if (args.model == "loop") ns = Waits(args.param, &Waiter::Loop);
    else if (args.model == "async") ns = Async(args.param);
    else return 2;
    bench::Report(ns);
    GetSimulator().Close();
    return 0;
}
