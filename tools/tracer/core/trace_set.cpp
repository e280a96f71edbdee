/*
 * Builds the viewer's set of traces from a trace file or from traces already read. MakeTraceSet
 * takes the reader's map, whose order by name is the order Find's binary search needs, puts each
 * trace's samples in time order and builds levels for a plot. LoadTraceSet checks the path, reads
 * it and maps the two stages' progress onto one count. Summarize and TimeSpan take the first and
 * last sample as the earliest and latest, which the time order makes true.
 */
#include "tools/tracer/core/trace_set.h"

#include "tools/tracer/core/export_target.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace QN::tracer {

namespace {

// The samples in time order, those of equal time in the order of the file.
util::TraceSamples SortedByTime(const util::TraceSamples& samples) {
    const util::Column<std::uint32_t>& times = samples.times();
    // Indices are sorted stably and then gathered, so equal times keep the file's order and the
    // last sample of a moment stays the one that holds.
    std::vector<std::size_t> order(samples.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    util::Column<std::uint32_t> sortedTimes;
    util::Column<double> sortedValues;
    sortedTimes.reserve(order.size());
    sortedValues.reserve(order.size());
    for (const std::size_t i : order) {
        sortedTimes.push_back(times[i]);
        sortedValues.push_back(samples.values()[i]);
    }
    return {std::move(sortedTimes), std::move(sortedValues)};
}

}  // namespace

std::vector<std::string_view> TraceSet::Names() const {
    std::vector<std::string_view> names;
    names.reserve(traces.size());
    // These are views into the traces' own names, valid while the traces vector is not changed.
    for (const Trace& trace : traces) names.push_back(trace.name);
    return names;
}

const Trace* TraceSet::Find(const std::string& name) const {
    const auto at = std::lower_bound(
        traces.begin(), traces.end(), name,
        [](const Trace& trace, const std::string& wanted) { return trace.name < wanted; });
    return at != traces.end() && at->name == name ? &*at : nullptr;
}

std::pair<std::uint32_t, std::uint32_t> TraceSet::TimeSpan() const {
    bool any = false;
    std::uint32_t first = 0, last = 0;
    for (const Trace& trace : traces) {
        // An empty trace adds nothing; the any flag lets the first non-empty trace set both ends.
        if (trace.samples.empty()) continue;
        const std::uint32_t a = trace.samples.front().first, b = trace.samples.back().first;
        first = any ? std::min(first, a) : a;
        last = any ? std::max(last, b) : b;
        any = true;
    }
    return {first, last};
}

TraceSet MakeTraceSet(std::map<std::string, util::TraceSamples> traces, TraceUse use,
                      const util::TraceReadProgress& progress) {
    std::uint64_t total = 0, done = 0;
    if (progress)
        for (const auto& entry : traces) total += entry.second.size();
    TraceSet set;
    set.traces.reserve(traces.size());
    for (auto& [name, samples] : traces) {
        // done counts the trace about to be built, so the report after it includes its samples.
        done += samples.size();
        // The kernel appends in the order of simulated time, which never goes back; a file from
        // elsewhere may not, and every lookup below needs the order.
        if (!std::is_sorted(samples.times().begin(), samples.times().end()))
            samples = SortedByTime(samples);
        Trace trace{name, std::move(samples), {}};
        if (use == TraceUse::kPlot) trace.levels = MinMaxLevels(trace.samples);
        set.traces.push_back(std::move(trace));
        // Progress is told once per trace, after it is built; a false answer throws, and the set
        // built so far is dropped.
        if (progress && !progress(done, total)) throw util::TraceReadCancelled();
    }
    return set;
}

TraceSet LoadTraceSet(const std::string& path, TraceUse use,
                      const util::TraceReadProgress& progress) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // errno is taken at once, because building the message calls functions that may change it.
        const int error = errno;
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        const std::string kind = SpecialFileKind(path);
        throw std::runtime_error(path + " is " + (kind.empty() ? "something" : kind) +
                                 ", not a regular file");
    }
    if (info.st_size == 0) throw std::runtime_error(path + " is empty");
    if (!progress) return MakeTraceSet(util::ReadTraceFile(path), use);
    // The file's bytes read, then as many again for the levels, told in proportion to the
    // samples they are built over: a file of samples costs about as much in both.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The reader's own total is ignored: its count is clamped to the file size and told out of
    // twice the size, as the first half.
    const util::TraceReadProgress read = [&](std::uint64_t done, std::uint64_t) {
        return progress(std::min(done, size), 2 * size);
    };
    const util::TraceReadProgress levels = [&](std::uint64_t done, std::uint64_t count) {
        // With size 1000 and 250 of 500 samples done, share is 0.5, told as 1500 of 2000; a count
        // of zero counts as all done.
        const double share = count == 0 ? 1.0 : static_cast<double>(done) / count;
        return progress(size + static_cast<std::uint64_t>(share * size), 2 * size);
    };
    return MakeTraceSet(util::ReadTraceFile(path, read), use, levels);
}

TraceSummary Summarize(const Trace& trace) {
    TraceSummary summary;
    summary.count = trace.samples.size();
    // An empty trace keeps the summary's defaults, with no times and low > high.
    if (trace.samples.empty()) return summary;
    summary.firstTime = trace.samples.front().first;
    summary.lastTime = trace.samples.back().first;
    // The value range over all samples comes from the levels, so the trace must have been read for
    // a plot.
    summary.values = trace.levels.Range(trace.samples, 0, trace.samples.size());
    return summary;
}

}  // namespace QN::tracer
