// What the two kernels' model programs share: the models' names, their parameters, the work
// and random numbers both sides use, and the one line each run prints.
//
// A model program runs one model once and prints "<nanoseconds per unit>\n"; the unit is a
// token hop (B1), a timed event (B2), a handler activation (B3), a zero-time wait (B4: "waits",
// one per pass of a fiber's action, or "loop", one per turn of a loop inside a long-lived
// action) or an asynchronous job (B5). Each run is its own process because either kernel allows one
// simulation per process. An optional third argument sets the number of units to run instead
// of the model's standard total: scripts/bench_instructions runs each model with two totals
// and divides the difference of the instruction counts by the difference of the units.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

// The CPU time of the calling thread. The single-threaded models (B1 to B4) are timed with it:
// each kernel runs them on one thread, and on a machine that others use too, the time that
// thread waits for its CPU belongs to nobody's kernel. The asynchronous handlers (B5) are timed
// with the wall clock, since their work runs on other threads.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

template <class Duration>
double NsPer(Duration d, double units) {
    return std::chrono::duration<double, std::nano>(d).count() / units;
}

// The same pseudo-random delays on both sides (a 32-bit LCG), 1 to 1000 ticks.
struct Lcg {
    std::uint32_t state;
    explicit Lcg(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    unsigned NextDelay() {
        state = state * 1664525u + 1013904223u;
        return 1 + (state >> 8) % 1000;
    }
};

// CPU-bound work of about `us` microseconds, the same on both sides.
inline void BusyWork(unsigned us) {
    const auto end = Clock::now() + std::chrono::microseconds(us);
    while (Clock::now() < end) {
    }
}

// Totals per model, chosen so that each run takes a fraction of a second.
inline constexpr long kRingHops = 2000000;
inline constexpr long kHoldEvents = 2000000;
inline constexpr long kFanoutToggles = 2000;  // x 1000 handlers
inline constexpr unsigned kFanoutHandlers = 1000;
inline constexpr long kWaits = 2000000;
inline constexpr long kAsyncFirings = 200;  // x kAsyncHandlers jobs of kAsyncWorkUs
inline constexpr unsigned kAsyncHandlers = 16;

struct Args {
    std::string model;
    long param = 0;
    long units = 0;  // 0: the model's standard total
};

// The total that a model's loop counts to: hops, events, clock toggles (each activates every
// handler), waits or firings (each hands out kAsyncHandlers jobs).
inline long LoopTotal(const Args& args) {
    if (args.model == "ring") return args.units > 0 ? args.units : kRingHops;
    if (args.model == "hold") return args.units > 0 ? args.units : kHoldEvents;
    if (args.model == "fanout")
        return args.units > 0 ? args.units / kFanoutHandlers : kFanoutToggles;
    if (args.model == "waits" || args.model == "loop") return args.units > 0 ? args.units : kWaits;
    if (args.model == "async") return args.units > 0 ? args.units / kAsyncHandlers : kAsyncFirings;
    return 0;
}

inline Args ParseArgs(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ring|hold|fanout|waits|loop|async PARAM [UNITS]\n",
                     argv[0]);
        std::exit(2);
    }
    return Args{argv[1], std::strtol(argv[2], nullptr, 10),
                argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0};
}

inline int Report(double nsPerUnit) {
    std::printf("%.3f\n", nsPerUnit);
    return 0;
}

}  // namespace bench
