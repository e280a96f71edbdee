#pragma once

// A trace drawn into a QCustomPlot axis rect as a step line, straight from its pixel columns
// (each with the lowest and highest value of the samples it covers) as strokes on whole pixels,
// without the library's general data containers, which a redraw would fill again at every zoom
// or pan step. The plottable's class stays in its source file: the library's header is large, and
// only the few sources that draw need it.

#include "tools/tracer/core/step_pixels.h"
#include "tools/tracer/core/step_reduction.h"

class QCPAbstractPlottable;
class QCPAxis;

namespace QN::tracer {

// Adds the trace's step line to the plot of the two axes, which owns it; the trace must outlive
// the plottable.
QCPAbstractPlottable* AddStepLine(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace);

// Hands the line reduced for window to a plottable of AddStepLine (the plot reduces all its
// traces at once), with the scale of its value axis; a draw for another window reduces the trace
// itself.
void SetStepLine(QCPAbstractPlottable* plottable, const StepColumns* line, const TimeWindow& window,
                 const ValueScale& scale);

}  // namespace QN::tracer
