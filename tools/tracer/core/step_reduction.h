#pragma once

// A trace drawn as a step line (a value holds until the next sample) over a span of time shown
// in a number of pixel columns, reduced to at most a few points per column: whatever the number
// of samples, the line looks the same as the line through all of them at that width.

#include "tools/tracer/core/trace_set.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace QN::tracer {

struct PlotPoint {
    double time;
    double value;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// The view: times from `first` to `last` (last > first), in `columns` pixel columns. Column c
// holds the times from ColumnStart(c) up to ColumnStart(c + 1), the last one `last` as well.
struct TimeWindow {
    double first;
    double last;
    int columns;

    double ColumnStart(int c) const { return first + (last - first) * c / columns; }
    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// What the samples within one pixel column make of the step line: the column, the time of its
// first sample, its lowest and highest finite value (low > high when it has none), its last
// value, and whether it holds +inf or -inf. The value held as a column starts is the last value
// of the column before it.
struct StepColumn {
    int column;
    double time;
    double low;
    double high;
    double last;
    bool plusInfinity = false;
    bool minusInfinity = false;
    friend bool operator==(const StepColumn&, const StepColumn&) = default;
};

// The step line within a window, column by column: the value held at the window's first time
// (none when no sample lies before it) and the columns that hold samples, in order. Both empty
// when no sample lies at or before the window's last time.
struct StepColumns {
    std::optional<double> held;
    std::vector<StepColumn> columns;
};

// Reduces the trace's samples within the window into `out`, whose memory is used again: a plot
// reduces its traces at every zoom or pan step.
void ReduceColumns(const Trace& trace, const TimeWindow& window, StepColumns& out);

// ReduceColumns for each of the traces over the same window (out gets one entry per trace), the
// traces shared among a few threads: a wide view spends its time waiting for memory, and the
// threads wait at the same time.
void ReduceColumnsOfEach(const std::vector<const Trace*>& traces, const TimeWindow& window,
                         std::vector<StepColumns>& out);

// The lowest and highest finite value the line reaches within the window (low > high when none).
ValueRange Extent(const StepColumns& line);

// The points of the step line through the trace's samples within the window, in order, to be
// joined by straight lines. Each column with samples gets them at the time of its first sample:
// the value held before it, the column's lowest and highest finite value, and its last value
// (repeats left out). The line starts at the window's first time with the value held there, and
// runs on to its last time with the value held there. Empty when no sample lies at or before the
// window's last time.
std::vector<PlotPoint> ReduceSteps(const Trace& trace, const TimeWindow& window);

// The position of the sample whose value holds at time t: the last one at or before t. None
// before the first sample.
std::optional<std::size_t> SampleAt(const util::TraceSamples& samples, double t);

// The value that holds at time t; none before the first sample.
std::optional<double> ValueAt(const util::TraceSamples& samples, double t);

// Where a cursor at time t steps to: the nearest sample time after t (forward) or before t
// (backward) in any of the traces; none when no trace has one on that side.
std::optional<double> NeighbourSampleTime(const std::vector<const util::TraceSamples*>& traces,
                                          double t, bool forward);

}  // namespace QN::tracer
