// A run of 1 GB of samples ended by SIGTERM, as a test runner ends a run at its time-out: the
// time from the signal until the whole trace is under its name, and until the process has ended
// (the trace flushed to the disk), against `cp` of the same bytes (with and without a sync of
// the copy). Each timing starts after a sync, with nothing left to write back. The runner's
// SIGKILL comes once the program has written nothing for 5 s.
//
//   trace_end [TRACES] [MEGABYTES]      defaults: 4 traces, 1024 MB of samples in all
// Files go to ORN_BENCH_DIR (else TMPDIR, else /tmp); ORN_BENCH_ROUNDS rounds (default 3).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_run.h"
#include "kernel/orn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Idle : ORN::EventHandler {
    void Tick() { Schedule(&Idle::Tick, ORN::Tick * 1); }
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uintmax_t SizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

double Timed(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return SecondsSince(start);
}

struct Round {
    double toWhole = 0;  // SIGTERM until the whole trace is under its name
    double toEnd = 0;    // SIGTERM until the process has ended
    double cp = 0;
    double cpSync = 0;
};

Round OneRound(const std::string& folder, int traces, std::uint64_t samplesEach) {
    const std::string trace = folder + "/run.trace";
    std::uintmax_t whole = 31;
    std::vector<std::string> names;
    for (int t = 0; t < traces; ++t) {
        names.push_back("top.trace" + std::to_string(t));
        whole += 8 + names.back().size() + 12 * samplesEach;
    }
    int ready[2];
    if (pipe(ready) != 0) std::exit(1);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        ORN::SetTraceFile(trace);
        for (std::uint64_t i = 0; i < samplesEach; ++i)
            for (const std::string& name : names)
                ORN::GetTraceFile().Add(name, ORN::SimTime(static_cast<unsigned>(i)), i * 0.25);
        static Idle* idle = new Idle;
        idle->Schedule(&Idle::Tick, ORN::Tick * 1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) std::_Exit(1);
        ORN::GetSimulator().Run(ORN::SimDiff(4000000000u));
        std::_Exit(3);
    }
    close(ready[1]);
    char byte;
    if (read(ready[0], &byte, 1) != 1) std::exit(1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // into its run
    // Every timing starts with nothing left to write back: the write of one round (or of other
    // programs) would otherwise throttle the next writer to the disk's pace.
    sync();

    Round round;
    const auto start = Clock::now();
    kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    while (round.toWhole == 0 || !ended) {
        if (round.toWhole == 0 && SizeOf(trace) == whole) round.toWhole = SecondsSince(start);
        if (!ended && waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            round.toEnd = SecondsSince(start);
            if (round.toWhole == 0 && SizeOf(trace) != whole) {
                std::fprintf(stderr, "the trace is not whole: %ju bytes of %ju\n",
                             static_cast<std::uintmax_t>(SizeOf(trace)), whole);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::string copy = folder + "/copy.trace";
    sync();
    round.cp = Timed("cp '" + trace + "' '" + copy + "'");
    fs::remove(copy);
    sync();
    round.cpSync = Timed("cp '" + trace + "' '" + copy + "' && sync '" + copy + "'");
    fs::remove(copy);
    fs::remove(trace);
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    const int traces = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    const std::uint64_t samplesEach = (megabytes << 20) / 12 / static_cast<unsigned>(traces);
    const std::string folder =
        QN::Bench::BaseFolder() + "/orn_trace_end_" + std::to_string(getpid());
    fs::create_directories(folder);
    const int rounds = QN::Bench::Rounds(3);

    std::printf(
        "Trace at the end of a run ended by SIGTERM: %d traces, %llu MB of samples "
        "(load average %s)\n",
        traces, static_cast<unsigned long long>(megabytes), QN::Bench::LoadAverage().c_str());
    std::vector<double> whole, end, cp, cpSync;
    for (int r = 0; r < rounds; ++r) {
        const Round round = OneRound(folder, traces, samplesEach);
        whole.push_back(round.toWhole);
        end.push_back(round.toEnd);
        cp.push_back(round.cp);
        cpSync.push_back(round.cpSync);
        std::printf("  round %d: whole %.2f s, ended %.2f s; cp %.2f s, cp + sync %.2f s\n", r + 1,
                    round.toWhole, round.toEnd, round.cp, round.cpSync);
    }
    std::printf(
        "median of %d: SIGTERM to the whole trace %.2f s, to the end %.2f s; cp %.2f s, "
        "cp + sync %.2f s (load average after: %s)\n",
        rounds, QN::Bench::Median(whole), QN::Bench::Median(end), QN::Bench::Median(cp),
        QN::Bench::Median(cpSync), QN::Bench::LoadAverage().c_str());
    fs::remove_all(folder);
}
