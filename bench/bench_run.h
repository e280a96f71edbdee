#pragma once

// What the designer's benchmarks share about a run: the machine's load, the number of rounds and
// the folder their files go to (both from the environment), and the median of the rounds.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace QN::Bench {

// The load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// ORN_BENCH_ROUNDS when it is a positive number, else fallback.
inline int Rounds(int fallback) {
    const char* text = std::getenv("ORN_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : fallback;
    return rounds > 0 ? rounds : fallback;
}

// ORN_BENCH_DIR, else TMPDIR, else /tmp.
inline std::string BaseFolder() {
    for (const char* variable : {"ORN_BENCH_DIR", "TMPDIR"})
        if (const char* text = std::getenv(variable); text && *text) return text;
    return "/tmp";
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace QN::Bench
