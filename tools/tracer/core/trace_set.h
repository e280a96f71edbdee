#pragma once

// A trace file as the viewer holds it: the traces in the file's order (by name), each with its
// samples in time order and the levels that let a plot reduce any span of them quickly.

#include "tools/tracer/core/min_max_levels.h"
#include "util/trace_reader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace QN::tracer {

struct Trace {
    std::string name;
    util::TraceSamples samples;  // by time; samples of equal time in the order of the file
    MinMaxLevels levels;         // none where the set was read for an export
};

// What a set is read for: a plot climbs each trace's levels; an export walks the samples alone
// and is spared building them.
enum class TraceUse { kPlot, kExport };

// What the trace list shows of a trace. An empty trace has no times and no values; a trace
// without a finite value has no values (low > high).
struct TraceSummary {
    std::size_t count = 0;
    std::uint32_t firstTime = 0;
    std::uint32_t lastTime = 0;
    ValueRange values{0, -1};
};

struct TraceSet {
    // In ascending byte-wise order of their names, as the file holds them (MakeTraceSet).
    std::vector<Trace> traces;

    // The traces' names in the set's order, held by the set.
    std::vector<std::string_view> Names() const;
    // The trace of that name, found by its place in the order; null when there is none.
    const Trace* Find(const std::string& name) const;
    // The earliest and latest time of any sample; {0, 0} when there is none.
    std::pair<std::uint32_t, std::uint32_t> TimeSpan() const;
};

// Reads a trace file. Throws std::runtime_error with a one-line message when the file is missing,
// not a regular file (a pipe would block, a device never end), empty, damaged or cut short.
// progress, when given, is told how far the reading and then the building of the levels have
// come, in steps of a count that stays the same; false from it gives the load up by
// util::TraceReadCancelled. It may be called from several threads at once.
TraceSet LoadTraceSet(const std::string& path, TraceUse use = TraceUse::kPlot,
                      const util::TraceReadProgress& progress = {});

// Builds the set from traces already read (the reader's result, moved in). progress, when given,
// is told the samples done of all of them, as LoadTraceSet's is.
TraceSet MakeTraceSet(std::map<std::string, util::TraceSamples> traces,
                      TraceUse use = TraceUse::kPlot, const util::TraceReadProgress& progress = {});

// Of a trace with its levels.
TraceSummary Summarize(const Trace& trace);

}  // namespace QN::tracer
