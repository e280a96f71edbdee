#pragma once

// A large trace file for the trace viewer's benchmarks, in a folder of its own that goes with the
// object: signals of a model run (counters, slow waves and noisy levels), each trace sampled at
// its own rate, written the way the kernel writes them.

#include "util/bin_stream.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace QN::Bench {

inline void WriteTraceFile(const std::string& path, int traces, int samples) {
    util::BinWriter out(path, 200);
    out << std::string("QNTRACE") << std::uint32_t{4} << std::uint32_t{8};
    out.WriteCount(static_cast<std::size_t>(traces));
    std::uint32_t seed = 1;
    for (int k = 0; k < traces; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "module%d.net%02d", k / 4, k);
        out << std::string(name);
        out.WriteCount(static_cast<std::size_t>(samples));
        std::uint32_t t = 0;
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1664525u + 1013904223u;
            t += 1 + (seed >> 28) + static_cast<std::uint32_t>(k);
            const double value = k % 3 == 0   ? i % 1000
                                 : k % 3 == 1 ? std::sin(i / 5000.0) * 100
                                              : static_cast<double>(seed >> 16) / 65536.0;
            out << t << value;
        }
    }
}

class TraceFile {
public:
    // folder: where the file's own folder is made.
    TraceFile(const std::string& folder, int traces, int samples) {
        std::string pattern = folder + "/tracer-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        path_ = folder_ + "/big.trace";
        WriteTraceFile(path_, traces, samples);
    }
    ~TraceFile() {
        if (path_.empty()) return;
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    const std::string& Path() const { return path_; }  // empty when it could not be made
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace QN::Bench
