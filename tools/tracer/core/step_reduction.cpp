#include "tools/tracer/core/step_reduction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

namespace QN::tracer {

namespace {

constexpr std::size_t kSamplesForThreads = 100000;

using Times = util::Column<std::uint32_t>;

std::size_t Position(const Times& times, Times::const_iterator it) {
    return static_cast<std::size_t>(it - times.begin());
}

// The first sample at or after t (a time in the view's doubles).
std::size_t FirstAtOrAfter(const Times& times, std::size_t from, double t) {
    return Position(
        times, std::lower_bound(times.begin() + static_cast<std::ptrdiff_t>(from), times.end(), t,
                                [](std::uint32_t s, double time) { return s < time; }));
}

// The first sample after t.
std::size_t FirstAfter(const Times& times, std::size_t from, double t) {
    return Position(
        times, std::upper_bound(times.begin() + static_cast<std::ptrdiff_t>(from), times.end(), t,
                                [](double time, std::uint32_t s) { return time < s; }));
}

// FirstAtOrAfter for a time after the sample `from`, most likely about `guess` samples further
// on (as many as the column before held): the search gallops away from the guess in growing
// steps, then halves the last step, so it touches only the memory near the answer where a plain
// binary search over the whole trace would miss the cache at every step.
std::size_t NextAtOrAfter(const Times& times, std::size_t from, std::size_t guess, double t) {
    const std::size_t size = times.size();
    std::size_t low, high, step = 1;  // the answer lies in (low, high]
    const std::size_t probe = from + std::min(std::max<std::size_t>(guess, 1), size - from);
    if (probe < size && times[probe] < t) {
        low = probe;
        while (low + step < size && times[low + step] < t) {
            low += step;
            step *= 2;
        }
        high = std::min(low + step, size);
    } else {
        high = probe;
        while (high - from > step && times[high - step] >= t) {
            high -= step;
            step *= 2;
        }
        low = high - from > step ? high - step : from;
    }
    return Position(times, std::lower_bound(times.begin() + static_cast<std::ptrdiff_t>(low + 1),
                                            times.begin() + static_cast<std::ptrdiff_t>(high), t,
                                            [](std::uint32_t s, double time) { return s < time; }));
}

void Append(std::vector<PlotPoint>& points, PlotPoint p) {
    if (points.empty() || !(points.back() == p)) points.push_back(p);
}

}  // namespace

void ReduceColumns(const Trace& trace, const TimeWindow& window, StepColumns& out) {
    const Times& times = trace.samples.times();
    const util::Column<double>& values = trace.samples.values();
    out.held.reset();
    out.columns.clear();
    if (window.columns <= 0 || !(window.last > window.first)) return;
    std::size_t i = FirstAtOrAfter(times, 0, window.first);
    if (i > 0) out.held = values[i - 1];
    const std::size_t end = FirstAfter(times, i, window.last);
    const double width = (window.last - window.first) / window.columns;
    std::size_t guess = 1;
    // Only the columns that hold samples cost anything: from each such column the search jumps
    // straight to the next sample's column.
    while (i < end) {
        const double t = times[i];
        int c = static_cast<int>(std::floor((t - window.first) / width));
        c = std::clamp(c, 0, window.columns - 1);
        // The division may round across a column's edge; the edges themselves decide.
        while (c + 1 < window.columns && t >= window.ColumnStart(c + 1)) ++c;
        while (c > 0 && t < window.ColumnStart(c)) --c;
        const std::size_t next = c + 1 == window.columns
                                     ? end
                                     : NextAtOrAfter(times, i, guess, window.ColumnStart(c + 1));
        guess = next - i;
        // The column after the next most likely ends as far on as this one did: fetching its edge
        // now overlaps the waits for memory that the searches there would make one by one.
        const std::size_t edge = std::min(next + 2 * guess, end);
        __builtin_prefetch(times.data() + edge);
        trace.levels.Prefetch(trace.samples, edge);
        const ValueRange range = trace.levels.Range(trace.samples, i, next);
        const MinMaxLevels::Infinities infinities = trace.levels.InfinitiesIn(i, next);
        out.columns.push_back(
            {c, t, range.low, range.high, values[next - 1], infinities.plus, infinities.minus});
        i = next;
    }
}

void ReduceColumnsOfEach(const std::vector<const Trace*>& traces, const TimeWindow& window,
                         std::vector<StepColumns>& out) {
    out.resize(traces.size());
    // A narrow view reduces in less time than a thread takes to start.
    std::size_t inView = 0;
    for (const Trace* trace : traces) {
        const Times& times = trace->samples.times();
        const std::size_t first = FirstAtOrAfter(times, 0, window.first);
        inView += FirstAfter(times, first, window.last) - first;
    }
    const std::size_t threads =
        inView < kSamplesForThreads
            ? 1
            : std::min<std::size_t>(
                  {traces.size(), std::max(std::thread::hardware_concurrency(), 1u), 4});
    // Each thread takes the next trace nobody has taken yet: on a busy machine a helper may get
    // a processor late, and the others then do its share.
    std::atomic<std::size_t> next{0};
    const auto reduce = [&] {
        for (std::size_t k = next++; k < traces.size(); k = next++)
            ReduceColumns(*traces[k], window, out[k]);
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t helper = 1; helper < threads; ++helper)
        helpers.push_back(std::async(std::launch::async, reduce));
    reduce();
    for (auto& helper : helpers) helper.get();
}

ValueRange Extent(const StepColumns& line) {
    ValueRange range{std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};
    const auto widen = [&range](double value) {
        if (!std::isfinite(value)) return;
        range.low = std::min(range.low, value);
        range.high = std::max(range.high, value);
    };
    if (line.held) widen(*line.held);
    for (const StepColumn& column : line.columns) {
        if (column.low <= column.high) {
            range.low = std::min(range.low, column.low);
            range.high = std::max(range.high, column.high);
        }
        widen(column.last);
    }
    return range;
}

std::vector<PlotPoint> ReduceSteps(const Trace& trace, const TimeWindow& window) {
    StepColumns line;
    ReduceColumns(trace, window, line);
    std::vector<PlotPoint> points;
    std::optional<double> held = line.held;
    if (held) Append(points, {window.first, *held});
    for (const StepColumn& column : line.columns) {
        if (held) Append(points, {column.time, *held});
        if (column.low <= column.high) {
            Append(points, {column.time, column.low});
            Append(points, {column.time, column.high});
        }
        Append(points, {column.time, column.last});
        held = column.last;
    }
    if (held) Append(points, {window.last, *held});
    return points;
}

std::optional<std::size_t> SampleAt(const util::TraceSamples& samples, double t) {
    const std::size_t after = FirstAfter(samples.times(), 0, t);
    if (after == 0) return std::nullopt;
    return after - 1;
}

std::optional<double> ValueAt(const util::TraceSamples& samples, double t) {
    const auto i = SampleAt(samples, t);
    if (!i) return std::nullopt;
    return samples.values()[*i];
}

std::optional<double> NeighbourSampleTime(const std::vector<const util::TraceSamples*>& traces,
                                          double t, bool forward) {
    std::optional<double> nearest;
    for (const util::TraceSamples* samples : traces) {
        const Times& times = samples->times();
        if (forward) {
            const std::size_t i = FirstAfter(times, 0, t);
            if (i < times.size() && (!nearest || times[i] < *nearest)) nearest = times[i];
        } else {
            const std::size_t i = FirstAtOrAfter(times, 0, t);
            if (i > 0 && (!nearest || times[i - 1] > *nearest)) nearest = times[i - 1];
        }
    }
    return nearest;
}

}  // namespace QN::tracer
