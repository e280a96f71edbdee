// The trace viewer's exports from its command line, on a file of 5 million samples (20 traces of
// 250,000), as a user runs them: `tracer --dump`, `--csv` and `--vcd`, each in a process of its
// own, into a file (replaced whole, flushed to the disk before the rename) and onto the standard
// output redirected into a file. Against each, what any export must do at least: read the trace
// file and write the export's bytes, timed as reading the file and copying the export as `cp`
// does (read and write, no flush). Printed per export: its size, the median time, the ratio to
// that floor, and the peak memory (the child's maximum resident set) against the trace file's
// size, and what starting the program alone costs. Goal: within 4 times the floor, peak memory at
// most 1.5 times the file. For the exports into a file, also the ratio to the same copy flushed
// to the disk, which a safe replacement cannot do without.
//
// Then a file of 100,000 traces without samples: the dump against the CSV, within 2 times it.
//
// ORN_BENCH_ROUNDS sets the rounds (3 by default); ORN_BENCH_DIR the folder the files go to
// (TMPDIR or /tmp by default). The caches are warm for all (the trace file was just written).

#include "bench/bench_run.h"
#include "bench/trace_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTraces = 20;
constexpr int kSamples = 250000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// The program with its arguments, its standard output into stdoutPath when that is not empty.
ChildRun Run(const std::vector<std::string>& arguments, const std::string& stdoutPath) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!stdoutPath.empty()) {
            const int fd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = Seconds(Clock::now() - start);
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Reads a file whole, as the export must; with `to`, writes its bytes there as well, as cp does,
// and with `flush` makes them durable before closing, as a replacement of a file must.
bool ReadAndWrite(const std::string& from, const std::string& to, bool flush = false) {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = to.empty() ? -1 : open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || (!to.empty() && out < 0)) return false;
    static std::vector<char> buffer(std::size_t{1} << 20);
    bool ok = true;
    for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;)
        if (out >= 0 && write(out, buffer.data(), static_cast<std::size_t>(n)) != n) ok = false;
    close(in);
    if (out >= 0 && flush && fsync(out) != 0) ok = false;
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

double Mb(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size / (1024.0 * 1024.0) : 0;
}

// A file of many traces without samples (a model that traced every port and ran no time): the
// dump, which has a line per trace, against the CSV, which has a column per trace, onto the
// standard output redirected into a file. Goal: the dump within 2 times the CSV.
bool ManyShortTraces(int rounds) {
    constexpr int kShortTraces = 100000;
    const QN::Bench::TraceFile trace(QN::Bench::BaseFolder(), kShortTraces, 0);
    if (trace.Path().empty()) return false;
    const std::string out = trace.Folder() + "/export.out";
    std::printf("\n%d traces without samples, a %.1f MB file (medians)\n", kShortTraces,
                Mb(trace.Path()));
    std::printf("%-7s %9s %7s  %s\n", "export", "time (s)", "ratio", "goal (dump within 2x csv)");
    double csv = 0;
    bool met = true;
    for (const char* form : {"--csv", "--dump"}) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            const ChildRun run = Run({ORN_TRACER_PROGRAM, form, "-", trace.Path()}, out);
            std::remove(out.c_str());
            if (!run.ok) {
                std::printf("%s failed\n", form);
                return false;
            }
            times.push_back(run.seconds);
        }
        const double time = QN::Bench::Median(times);
        if (csv == 0) csv = time;
        met = time <= 2 * csv;
        std::printf("%-7s %9.2f %7.2f  %s\n", form + 2, time, time / csv,
                    std::string(form) == "--dump" ? (met ? "met" : "not met") : "");
    }
    return met;
}

}  // namespace

int main() {
    const int rounds = QN::Bench::Rounds(3);
    const QN::Bench::TraceFile trace(QN::Bench::BaseFolder(), kTraces, kSamples);
    if (trace.Path().empty()) return 1;
    const std::string& file = trace.Path();
    const double fileMb = Mb(file);
    std::printf(
        "\nTrace exports from the command line: %d traces of %d samples, a %.0f MB file, "
        "%d rounds (medians)\n",
        kTraces, kSamples, fileMb, rounds);
    std::printf("Load average at the start: %s\n", QN::Bench::LoadAverage().c_str());
    std::printf("%-7s %-7s %9s %9s %10s %7s %9s %10s  %-15s %s\n", "export", "into", "size (MB)",
                "time (s)", "floor (s)", "ratio", "peak (MB)", "peak/file", "goal (4x, 1.5x)",
                "ratio to a flushed copy");

    const std::string out = trace.Folder() + "/export.out";
    const std::string copy = trace.Folder() + "/copy.out";
    bool allMet = true;
    for (const char* form : {"--dump", "--csv", "--vcd"}) {
        for (const bool toFile : {true, false}) {
            std::vector<double> times, floors, flushedFloors, peaks;
            double size = 0;
            for (int round = 0; round < rounds; ++round) {
                const ChildRun run = toFile ? Run({ORN_TRACER_PROGRAM, form, out, file}, "")
                                            : Run({ORN_TRACER_PROGRAM, form, "-", file}, out);
                if (!run.ok) {
                    std::printf("%s failed\n", form);
                    return 1;
                }
                size = Mb(out);
                const auto start = Clock::now();
                if (!ReadAndWrite(file, "") || !ReadAndWrite(out, copy)) return 1;
                floors.push_back(Seconds(Clock::now() - start));
                // An export into a file flushes it before the rename that replaces the old one;
                // the same copy flushed shows what that durability costs on this disk.
                if (toFile) {
                    std::remove(copy.c_str());
                    const auto flushedStart = Clock::now();
                    if (!ReadAndWrite(file, "") || !ReadAndWrite(out, copy, true)) return 1;
                    flushedFloors.push_back(Seconds(Clock::now() - flushedStart));
                }
                times.push_back(run.seconds);
                peaks.push_back(run.peakMb);
                std::remove(copy.c_str());
                std::remove(out.c_str());
            }
            const double time = QN::Bench::Median(times), floor = QN::Bench::Median(floors);
            const double peak = *std::max_element(peaks.begin(), peaks.end());
            const bool met = time <= 4 * floor && peak <= 1.5 * fileMb;
            allMet = allMet && met;
            std::printf("%-7s %-7s %9.0f %9.2f %10.2f %7.2f %9.0f %10.2f  %-15s", form + 2,
                        toFile ? "file" : "stdout", size, time, floor, time / floor, peak,
                        peak / fileMb, met ? "met" : "not met");
            if (toFile) std::printf(" %.2f", time / QN::Bench::Median(flushedFloors));
            std::printf("\n");
        }
    }
    allMet = ManyShortTraces(rounds) && allMet;
    // What each export pays before it reads a byte: the program's start, Qt's libraries loaded.
    std::vector<double> starts;
    for (int round = 0; round < 5; ++round) {
        const ChildRun run = Run({ORN_TRACER_PROGRAM, "--help"}, "/dev/null");
        if (run.ok) starts.push_back(run.seconds);
    }
    if (!starts.empty())
        std::printf("Of each export's time, starting the program (tracer --help): %.3f s\n",
                    QN::Bench::Median(starts));
    std::printf(
        "Goal: every export within 4 x the floor and at most 1.5 x the file's size in "
        "memory: %s\n",
        allMet ? "met" : "not met");
    std::printf("Load average at the end: %s\n", QN::Bench::LoadAverage().c_str());
    return 0;
}
