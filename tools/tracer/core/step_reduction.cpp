#include "tools/tracer/core/step_reduction.h"

#include <algorithm>
#include <cmath>

namespace QN::tracer {

namespace {

using Sample = std::pair<std::uint32_t, double>;

// The first sample at or after t (a time in the view's doubles).
std::size_t FirstAtOrAfter(const util::TraceSamples& samples, std::size_t from, double t) {
    return static_cast<std::size_t>(
        std::lower_bound(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(), t,
                         [](const Sample& s, double time) { return s.first < time; }) -
        samples.begin());
}

// The first sample after t.
std::size_t FirstAfter(const util::TraceSamples& samples, std::size_t from, double t) {
    return static_cast<std::size_t>(
        std::upper_bound(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(), t,
                         [](double time, const Sample& s) { return time < s.first; }) -
        samples.begin());
}

// FirstAtOrAfter for a time that is most likely close after `from`: the search gallops ahead in
// growing steps, then halves the last step, so it touches only the memory near `from` where a
// plain binary search over the whole trace would miss the cache at every step.
std::size_t NextAtOrAfter(const util::TraceSamples& samples, std::size_t from, double t) {
    std::size_t low = from, step = 1;
    while (low + step < samples.size() && samples[low + step].first < t) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(low + step + 1, samples.size());
    return static_cast<std::size_t>(
        std::lower_bound(samples.begin() + static_cast<std::ptrdiff_t>(low),
                         samples.begin() + static_cast<std::ptrdiff_t>(high), t,
                         [](const Sample& s, double time) { return s.first < time; }) -
        samples.begin());
}

void Append(std::vector<PlotPoint>& points, PlotPoint p) {
    if (points.empty() || !(points.back() == p)) points.push_back(p);
}

}  // namespace

std::vector<PlotPoint> ReduceSteps(const Trace& trace, const TimeWindow& window) {
    const util::TraceSamples& samples = trace.samples;
    std::vector<PlotPoint> points;
    if (window.columns <= 0 || !(window.last > window.first)) return points;
    std::size_t i = FirstAtOrAfter(samples, 0, window.first);
    if (i > 0) Append(points, {window.first, samples[i - 1].second});
    const std::size_t end = FirstAfter(samples, i, window.last);
    const double width = (window.last - window.first) / window.columns;
    // Only the columns that hold samples cost anything: from each such column the search jumps
    // straight to the next sample's column.
    while (i < end) {
        const double t = samples[i].first;
        int c = static_cast<int>(std::floor((t - window.first) / width));
        c = std::clamp(c, 0, window.columns - 1);
        // The division may round across a column's edge; the edges themselves decide.
        while (c + 1 < window.columns && t >= window.ColumnStart(c + 1)) ++c;
        while (c > 0 && t < window.ColumnStart(c)) --c;
        const std::size_t next =
            c + 1 == window.columns ? end : NextAtOrAfter(samples, i, window.ColumnStart(c + 1));
        if (i > 0) Append(points, {t, samples[i - 1].second});
        const ValueRange range = trace.levels.Range(samples, i, next);
        if (range.Valid()) {
            Append(points, {t, range.low});
            Append(points, {t, range.high});
        }
        Append(points, {t, samples[next - 1].second});
        i = next;
    }
    if (!points.empty()) Append(points, {window.last, samples[end - 1].second});
    return points;
}

std::optional<std::size_t> SampleAt(const util::TraceSamples& samples, double t) {
    const std::size_t after = FirstAfter(samples, 0, t);
    if (after == 0) return std::nullopt;
    return after - 1;
}

std::optional<double> ValueAt(const util::TraceSamples& samples, double t) {
    const auto i = SampleAt(samples, t);
    if (!i) return std::nullopt;
    return samples[*i].second;
}

}  // namespace QN::tracer
