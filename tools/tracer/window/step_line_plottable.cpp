/*
 * Draws a trace as a QCustomPlot plottable: each paint reduces the trace's samples to pixel
 * columns, turns those into line strokes and draws them in one call. The plot may hand over
 * columns it already reduced through SetStepLine. draw uses them only when their window is the one
 * the axes show now, and otherwise reduces into its own buffer. The plottable holds the trace by
 * reference, so the trace must outlive it, and it never reports a hit.
 */
#include "tools/tracer/window/step_line_plottable.h"

#include "tools/tracer/core/step_pixels.h"

#include <qcustomplot.h>

#include <vector>

namespace QN::tracer {

namespace {

class StepLinePlottable : public QCPAbstractPlottable {
public:
    StepLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace);

    // The window the plottable shows now: its key axis' range in its axis rect's pixel columns.
    TimeWindow Window() const;
    void SetLine(const StepColumns* line, const TimeWindow& window, const ValueScale& scale);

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
    // Not owned; it is read at each draw while its window matches, and it is null until SetLine.
    const StepColumns* line_ = nullptr;
    TimeWindow lineWindow_{0, 1, 0};
    ValueScale scale_;
    StepColumns own_;  // the line reduced here, for a window the plot did not reduce for
    // These are kept as members so every draw reuses their memory.
    std::vector<PixelStroke> strokes_;
    QVector<QLine> lines_;
};

StepLinePlottable::StepLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace)
    : QCPAbstractPlottable(keyAxis, valueAxis), trace_(trace) {
    setSelectable(QCP::stNone);
}

TimeWindow StepLinePlottable::Window() const {
    const QCPRange range = keyAxis()->range();
    // One column per pixel of the axis rect's width.
    return {range.lower, range.upper, keyAxis()->axisRect()->width()};
}

void StepLinePlottable::SetLine(const StepColumns* line, const TimeWindow& window,
                                const ValueScale& scale) {
    line_ = line;
    lineWindow_ = window;
    scale_ = scale;
}

// Returning -1 tells QCustomPlot the point never hits the line, matching stNone.
double StepLinePlottable::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange StepLinePlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = !trace_.samples.empty();
    if (!foundRange) return {};
    return {static_cast<double>(trace_.samples.front().first),
            static_cast<double>(trace_.samples.back().first)};
}

QCPRange StepLinePlottable::getValueRange(bool& foundRange, QCP::SignDomain,
                                          const QCPRange&) const {
    // The range is scaled by the scale last set, so it is in the axis' units; no finite value
    // gives no range.
    const ValueRange range = Summarize(trace_).values;
    foundRange = range.Valid();
    return foundRange ? QCPRange(scale_.Of(range.low), scale_.Of(range.high)) : QCPRange();
}

void StepLinePlottable::draw(QCPPainter* painter) {
    QCPAxis* x = keyAxis();
    QCPAxis* y = valueAxis();
    if (!x || !y) return;
    const TimeWindow window = Window();
    const StepColumns* line = line_;
    // A window that differs in any field, even the column count after a resize, falls back to
    // reducing here.
    if (!line || !(lineWindow_ == window)) {
        ReduceColumns(trace_, window, own_);
        line = &own_;
    }
    const QRect rect = x->axisRect()->rect();
    const QCPRange values = y->range();
    // Pixels per value unit is the rect's height over the value range: 200 pixels over 0 to 10
    // gives 20.
    StepPixels(*line, window.columns,
               {rect.left(), static_cast<double>(rect.bottom()), values.lower,
                rect.height() / values.size(), scale_, rect.top()},
               strokes_);
    // Strokes become QLines in place so that drawLines gets them as one array.
    lines_.resize(static_cast<qsizetype>(strokes_.size()));
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        const PixelStroke& s = strokes_[i];
        lines_[static_cast<qsizetype>(i)] = QLine(s.x1, s.y1, s.x2, s.y2);
    }
    QPen pen = mPen;
    // On the screen a one-pixel line is drawn as the thinnest the device has, much faster.
    if (!painter->modes().testFlag(QCPPainter::pmVectorized)) pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    applyDefaultAntialiasingHint(painter);
    painter->drawLines(lines_.constData(), static_cast<int>(lines_.size()));
}

void StepLinePlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

}  // namespace

QCPAbstractPlottable* AddStepLine(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace) {
    return new StepLinePlottable(keyAxis, valueAxis, trace);
}

void SetStepLine(QCPAbstractPlottable* plottable, const StepColumns* line, const TimeWindow& window,
                 const ValueScale& scale) {
    // Valid only on a plottable made by AddStepLine.
    static_cast<StepLinePlottable*>(plottable)->SetLine(line, window, scale);
}

}  // namespace QN::tracer
