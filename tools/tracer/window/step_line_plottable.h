#pragma once

// A trace drawn into a QCustomPlot axis rect as a step line, straight from its pixel columns
// (each with the lowest and highest value of the samples it covers) as strokes on whole pixels,
// without the library's general data containers, which a redraw would fill again at every zoom
// or pan step.

#include "tools/tracer/core/step_pixels.h"
#include "tools/tracer/core/step_reduction.h"

#include <qcustomplot.h>

#include <vector>

namespace QN::tracer {

class StepLinePlottable : public QCPAbstractPlottable {
public:
    // The trace must outlive the plottable.
    StepLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace);

    // The window the plottable shows now: its key axis' range in its axis rect's pixel columns.
    TimeWindow Window() const;
    // Hands the line reduced for `window` to the plottable (the plot reduces all its traces at
    // once); a draw for another window reduces the trace itself.
    void SetLine(const StepColumns* line, const TimeWindow& window);

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    const Trace& trace_;
    const StepColumns* line_ = nullptr;
    TimeWindow lineWindow_{0, 1, 0};
    StepColumns own_;  // the line reduced here, for a window the plot did not reduce for
    std::vector<PixelStroke> strokes_;
    QVector<QLine> lines_;
};

}  // namespace QN::tracer
