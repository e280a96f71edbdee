// Runs each benchmark model on the kernel and on SystemC, each run in a process of its own (both
// allow one simulation per process), and prints one line per model: the median of three runs
// on each side, in nanoseconds per unit of work, and the ratio orn/SystemC (below 1: orn is
// faster).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Row {
    const char* label;
    const char* model;
    const char* param;
};

const Row kRows[] = {
    {"B1 signal ring, 16 stages (per hop)", "ring", "16"},
    {"B1 signal ring, 1024 stages (per hop)", "ring", "1024"},
    {"B2 hold model, 1000 pending (per event)", "hold", "1000"},
    {"B2 hold model, 100000 pending (per event)", "hold", "100000"},
    {"B3 fan-out to 1000 handlers (per handler)", "fanout", "0"},
    {"B4 zero-time waits, 1 fiber (per wait)", "waits", "1"},
    {"B4 zero-time waits, 100 fibers (per wait)", "waits", "100"},
    {"B5 async handlers, 10 us of work (per job)", "async", "10"},
    {"B5 async handlers, 100 us of work (per job)", "async", "100"},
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
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (failed != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::strtod(text.c_str(), nullptr);
}

double Median(const std::string& program, const Row& row) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(RunOnce(program, row));
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

}  // namespace

int main() {
    setenv("SYSTEMC_DISABLE_COPYRIGHT_MESSAGE", "1", 1);   // the children inherit it
    const std::string dir = ORN_BENCH_MODELS_DIR;
    std::printf("%-46s %12s %12s %12s\n", "model", "orn ns", "SystemC ns", "orn/SystemC");
    for (const Row& row : kRows) {
        const double orn = Median(dir + "/orn_models", row);
        const double systemc = Median(dir + "/systemc_models", row);
        if (orn < 0 || systemc < 0) {
            std::printf("%-46s %12s\n", row.label, "failed");
            continue;
        }
        std::printf("%-46s %12.1f %12.1f %12.2f\n", row.label, orn, systemc, orn / systemc);
        std::fflush(stdout);
    }
    return 0;
}
