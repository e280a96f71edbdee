// The raw cost of one fiber switch: the hand-written x86_64 routine against ucontext. Each
// iteration is a round trip (two switches).
#include <benchmark/benchmark.h>

#include "kernel/fiber_context.h"

namespace {

template <class Context>
struct PingPong {
    Context main;
    Context* fiber = nullptr;
    static void Entry(void* arg) {
        auto* self = static_cast<PingPong*>(arg);
        for (;;) self->fiber->SwitchTo(self->main);
    }
};

template <class Context>
void RoundTrip(benchmark::State& state) {
    PingPong<Context> p;
    Context fiber(64 * 1024, &PingPong<Context>::Entry, &p);
    p.fiber = &fiber;
    for (auto _ : state) p.main.SwitchTo(fiber);
    state.SetItemsProcessed(state.iterations() * 2);  // switches
}

#if defined(__x86_64__)
BENCHMARK_TEMPLATE(RoundTrip, ORN::imp::AsmContext);
#endif
BENCHMARK_TEMPLATE(RoundTrip, ORN::imp::UcontextContext);

}  // namespace

BENCHMARK_MAIN();
