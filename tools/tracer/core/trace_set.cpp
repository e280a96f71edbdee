#include "tools/tracer/core/trace_set.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

namespace QN::tracer {

namespace {

bool EarlierTime(const std::pair<std::uint32_t, double>& a,
                 const std::pair<std::uint32_t, double>& b) {
    return a.first < b.first;
}

}  // namespace

const Trace* TraceSet::Find(const std::string& name) const {
    for (const Trace& trace : traces)
        if (trace.name == name) return &trace;
    return nullptr;
}

std::pair<std::uint32_t, std::uint32_t> TraceSet::TimeSpan() const {
    bool any = false;
    std::uint32_t first = 0, last = 0;
    for (const Trace& trace : traces) {
        if (trace.samples.empty()) continue;
        const std::uint32_t a = trace.samples.front().first, b = trace.samples.back().first;
        first = any ? std::min(first, a) : a;
        last = any ? std::max(last, b) : b;
        any = true;
    }
    return {first, last};
}

TraceSet MakeTraceSet(std::map<std::string, util::TraceSamples> traces) {
    TraceSet set;
    set.traces.reserve(traces.size());
    for (auto& [name, samples] : traces) {
        // The kernel appends in the order of simulated time, which never goes back; a file from
        // elsewhere may not, and every lookup below needs the order.
        if (!std::is_sorted(samples.begin(), samples.end(), EarlierTime))
            std::stable_sort(samples.begin(), samples.end(), EarlierTime);
        Trace trace{name, std::move(samples), {}};
        trace.levels = MinMaxLevels(trace.samples);
        set.traces.push_back(std::move(trace));
    }
    return set;
}

TraceSet LoadTraceSet(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot read " + path);
    if (!S_ISREG(info.st_mode)) throw std::runtime_error(path + " is not a regular file");
    if (info.st_size == 0) throw std::runtime_error(path + " is empty");
    return MakeTraceSet(util::ReadTraceFile(path));
}

TraceSummary Summarize(const Trace& trace) {
    TraceSummary summary;
    summary.count = trace.samples.size();
    if (trace.samples.empty()) return summary;
    summary.firstTime = trace.samples.front().first;
    summary.lastTime = trace.samples.back().first;
    summary.values = trace.levels.Range(trace.samples, 0, trace.samples.size());
    return summary;
}

}  // namespace QN::tracer
