#pragma once

// Trace files written the way the kernel writes them, from tables of samples.

#include "tools/tracer/core/trace_set.h"
#include "util/bin_stream.h"

#include <map>
#include <string>

namespace QN::testing {

using TraceTable = std::map<std::string, util::TraceSamples>;

// The bytes of a trace file holding the traces.
inline std::string TraceFileBytes(const TraceTable& traces) {
    util::BinWriter out(200);
    out << std::string("QNTRACE") << std::uint32_t{4} << std::uint32_t{8};
    out.WriteCount(traces.size());
    for (const auto& [name, samples] : traces) {
        out << name;
        out.WriteCount(samples.size());
        for (const auto& [time, value] : samples) out << time << value;
    }
    return out.Bytes();
}

// The small file of the golden exports: two nets of one module, a trace of another module, and a
// trace whose name has no module: equal times, a sample at time 0, values that are not whole.
inline TraceTable SmallTraces() {
    return {{"module2.counts", {{0, 0}, {10, 2}, {20, 4}, {20, 6}, {35, 0.1}}},
            {"module2.ticks", {{0, 0}, {10, 1}, {20, 2}, {30, 3}}},
            {"other.level", {{5, -1.5}, {30, 1e20}}},
            {"plain", {}}};
}

}  // namespace QN::testing
