#include "tools/tracer/window/step_line_plottable.h"

namespace QN::tracer {

StepLinePlottable::StepLinePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const Trace& trace)
    : QCPAbstractPlottable(keyAxis, valueAxis), trace_(trace) {
    setSelectable(QCP::stNone);
}

TimeWindow StepLinePlottable::Window() const {
    const QCPRange range = keyAxis()->range();
    return {range.lower, range.upper, keyAxis()->axisRect()->width()};
}

void StepLinePlottable::SetLine(const StepColumns* line, const TimeWindow& window) {
    line_ = line;
    lineWindow_ = window;
}

double StepLinePlottable::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange StepLinePlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = !trace_.samples.empty();
    if (!foundRange) return {};
    return {static_cast<double>(trace_.samples.front().first),
            static_cast<double>(trace_.samples.back().first)};
}

QCPRange StepLinePlottable::getValueRange(bool& foundRange, QCP::SignDomain,
                                          const QCPRange&) const {
    const ValueRange range = Summarize(trace_).values;
    foundRange = range.Valid();
    return foundRange ? QCPRange(range.low, range.high) : QCPRange();
}

void StepLinePlottable::draw(QCPPainter* painter) {
    QCPAxis* x = keyAxis();
    QCPAxis* y = valueAxis();
    if (!x || !y) return;
    const TimeWindow window = Window();
    const StepColumns* line = line_;
    if (!line || !(lineWindow_ == window)) {
        ReduceColumns(trace_, window, own_);
        line = &own_;
    }
    const QRect rect = x->axisRect()->rect();
    const QCPRange values = y->range();
    StepPixels(*line, window.columns,
               {rect.left(), static_cast<double>(rect.bottom()), values.lower,
                rect.height() / values.size()},
               strokes_);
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

}  // namespace QN::tracer
