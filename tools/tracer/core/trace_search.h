#pragma once

// Searches along one trace for the moments a waveform viewer jumps to: where its value changes
// (an edge) and where it reaches a level from either side (a crossing). A moment is one time;
// of several samples at one time the last one holds, and a trace's first moment changes nothing.

#include "util/trace_reader.h"

#include <optional>

namespace QN::tracer {

// The time of the nearest edge after t (forward) or before t (backward); none when there is none.
std::optional<double> NextEdge(const util::TraceSamples& samples, double t, bool forward);

// The same for a crossing of level: the value held before the moment is below the level and the
// one at it is at or above it, or the other way round.
std::optional<double> NextCrossing(const util::TraceSamples& samples, double t, bool forward,
                                   double level);

}  // namespace QN::tracer
