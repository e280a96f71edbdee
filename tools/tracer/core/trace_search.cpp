/*
 * Finds the nearest moment after or before a time at which a test on two values holds. Both
 * searches share one walk, Search, which steps a moment at a time and hands the test the value
 * held just before the moment and the last value at it. NextEdge and NextCrossing differ only in
 * that test.
 */
#include "tools/tracer/core/trace_search.h"

#include <algorithm>
#include <cmath>

namespace QN::tracer {

namespace {

// Walks the moments after t (or before t, nearest first) and gives the time of the first whose
// value held before and value at it satisfy found.
template <typename Found>
std::optional<double> Search(const util::TraceSamples& samples, double t, bool forward,
                             Found found) {
    const auto& times = samples.times();
    const auto& values = samples.values();
    // Samples of equal time form one moment; from its first index this gives one past its last.
    // For times [1, 2, 2, 5], timeAfter(1) is 3.
    const auto timeAfter = [&](std::size_t from) {  // first index of a later time
        return static_cast<std::size_t>(
            std::upper_bound(times.begin() + static_cast<std::ptrdiff_t>(from), times.end(),
                             times[from]) -
            times.begin());
    };
    if (forward) {
        // Starts at the first moment later than t; i > 0 below skips the trace's first moment. For
        // t = 1 over [1, 2, 2, 5], i is 1, and the moment at 2 compares values[0] with values[2].
        std::size_t i = static_cast<std::size_t>(
            std::upper_bound(times.begin(), times.end(), t,
                             [](double a, std::uint32_t b) { return a < b; }) -
            times.begin());
        while (i < times.size()) {
            const std::size_t next = timeAfter(i);
            if (i > 0 && found(values[i - 1], values[next - 1])) return times[i];
            i = next;
        }
        return std::nullopt;
    }
    std::size_t end = static_cast<std::size_t>(  // one past the moments before t
        std::lower_bound(times.begin(), times.end(), t,
                         [](std::uint32_t a, double b) { return a < b; }) -
        times.begin());
    while (end > 0) {
        const std::size_t start = static_cast<std::size_t>(
            std::lower_bound(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(end),
                             times[end - 1]) -
            times.begin());
        if (start > 0 && found(values[start - 1], values[end - 1])) return times[start];
        end = start;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> NextEdge(const util::TraceSamples& samples, double t, bool forward) {
    return Search(samples, t, forward, [](double before, double after) {
        // Two NaNs compare unequal, so without the second test a run of NaN would count as an edge
        // at every moment.
        return before != after && !(std::isnan(before) && std::isnan(after));
    });
}

std::optional<double> NextCrossing(const util::TraceSamples& samples, double t, bool forward,
                                   double level) {
    return Search(samples, t, forward, [level](double before, double after) {
        // Any comparison with NaN is false, so a NaN on either side never crosses. With level 1, 0
        // then 1 crosses and 1 then 2 does not.
        return (before < level && after >= level) || (before > level && after <= level);
    });
}

}  // namespace QN::tracer
