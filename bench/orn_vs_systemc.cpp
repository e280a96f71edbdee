// Runs each benchmark model on the kernel and on SystemC, each run in a process of its own (both
// allow one simulation per process), and prints one line per model: the medians of several runs
// on each side, in nanoseconds per unit of work, and the ratio orn/SystemC (below 1: orn is
// faster).
//
// Absolute times vary by tens of percent with the CPU that runs them and with what else the
// machine does, while the ratio of two runs made close together on one CPU does not. So each
// model's runs are pinned to one CPU (the one this driver was given when the model's turn came,
// or ORN_BENCH_CPU), the two sides take turns, the side that starts alternating from round to
// round, and the ratio printed is the median of the rounds' ratios. The asynchronous handlers
// are the exception to the pinning: what they measure is the worker pool spreading the jobs
// over the machine's cores, which one CPU would forbid (their cpu column shows "-").
//
// ORN_BENCH_ROUNDS sets the number of rounds (5 by default); ORN_BENCH_ONLY, a model name (ring,
// hold, fanout, waits, loop, async), runs that model's rows only. The machine's load average is
// printed before and after.
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Row {
    const char* label;
    const char* model;
    const char* param;
    bool pinned = true;
};

const Row kRows[] = {
    {"B1 signal ring, 16 stages (per hop)", "ring", "16"},
    {"B1 signal ring, 1024 stages (per hop)", "ring", "1024"},
    {"B2 hold model, 1000 pending (per event)", "hold", "1000"},
    {"B2 hold model, 100000 pending (per event)", "hold", "100000"},
    {"B3 fan-out to 1000 handlers (per handler)", "fanout", "0"},
    {"B4 zero-time waits, 1 fiber (per wait)", "waits", "1"},
    {"B4 zero-time waits, 100 fibers (per wait)", "waits", "100"},
    {"B4 loop, 1 fiber (per wait)", "loop", "1"},
    {"B4 loop, 100 fibers (per wait)", "loop", "100"},
    {"B5 async handlers, 10 us of work (per job)", "async", "10", false},
    {"B5 async handlers, 100 us of work (per job)", "async", "100", false},
};

// Runs one model program and reads the number it prints; negative on failure.
double RunOnce(const std::string& program, const Row& row) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string model = row.model, param = row.param;
    std::string path = program;
    char* argv[] = {path.data(), model.data(), param.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (failed != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::strtod(text.c_str(), nullptr);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Pins this process, and so the model programs it starts, to one CPU while it lives (a negative
// cpu: none); the previous affinity comes back afterwards.
class PinnedToOneCpu {
public:
    explicit PinnedToOneCpu(int cpu) : cpu_(cpu) {
        sched_getaffinity(0, sizeof previous_, &previous_);
        if (cpu < 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) cpu_ = -1;
    }
    ~PinnedToOneCpu() { sched_setaffinity(0, sizeof previous_, &previous_); }
    PinnedToOneCpu(const PinnedToOneCpu&) = delete;
    PinnedToOneCpu& operator=(const PinnedToOneCpu&) = delete;
    int Cpu() const { return cpu_; }  // -1 when not pinned

private:
    int cpu_;
    cpu_set_t previous_;
};

struct Result {
    double orn, systemc, ratio;
    int cpu;
};

// Both sides in turns on one CPU; false when any run failed.
bool Measure(const std::string& dir, const Row& row, int rounds, Result& result) {
    PinnedToOneCpu pin(row.pinned ? EnvInt("ORN_BENCH_CPU", sched_getcpu()) : -1);
    std::vector<double> orn, systemc, ratios;
    for (int round = 0; round < rounds; ++round) {
        double o, s;
        if (round % 2 == 0) {
            o = RunOnce(dir + "/orn_models", row);
            s = RunOnce(dir + "/systemc_models", row);
        } else {
            s = RunOnce(dir + "/systemc_models", row);
            o = RunOnce(dir + "/orn_models", row);
        }
        if (o <= 0 || s <= 0) return false;
        orn.push_back(o);
        systemc.push_back(s);
        ratios.push_back(o / s);
    }
    result = Result{Median(orn), Median(systemc), Median(ratios), pin.Cpu()};
    return true;
}

}  // namespace

int main() {
    setenv("SYSTEMC_DISABLE_COPYRIGHT_MESSAGE", "1", 1);  // the children inherit it
    const std::string dir = ORN_BENCH_MODELS_DIR;
    const int rounds = std::max(1, EnvInt("ORN_BENCH_ROUNDS", 5));
    std::printf("load average before: %s; %d rounds per model, medians\n", LoadAverage().c_str(),
                rounds);
    std::printf("%-46s %12s %12s %12s %4s\n", "model", "orn ns", "SystemC ns", "orn/SystemC",
                "cpu");
    const char* only = std::getenv("ORN_BENCH_ONLY");
    for (const Row& row : kRows) {
        if (only && *only && std::string(only) != row.model) continue;
        Result r{};
        if (!Measure(dir, row, rounds, r)) {
            std::printf("%-46s %12s\n", row.label, "failed");
            continue;
        }
        const std::string cpu = r.cpu < 0 ? "-" : std::to_string(r.cpu);
        std::printf("%-46s %12.1f %12.1f %12.2f %4s\n", row.label, r.orn, r.systemc, r.ratio,
                    cpu.c_str());
        std::fflush(stdout);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
