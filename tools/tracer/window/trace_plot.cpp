#include "tools/tracer/window/trace_plot.h"

#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/window/step_line_plottable.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace QN::tracer {

namespace {

const QColor kColors[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                          QColor(148, 103, 189), QColor(255, 127, 14), QColor(23, 190, 207),
                          QColor(140, 86, 75),   QColor(227, 119, 194)};

// The value axis of a line: the values it reaches within the view with a little room above and
// below, so that the axis follows the view.
QCPRange ValueAxisRange(const StepColumns& line) {
    const ValueRange extent = Extent(line);
    if (!extent.Valid()) return {-1, 1};
    const double low = extent.low, high = extent.high;
    const double room = high > low ? (high - low) * 0.08 : std::max(std::abs(low) * 0.1, 1.0);
    return {low - room, high + room};
}

}  // namespace

TracePlot::TracePlot(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    plot_->setObjectName("plot");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->setNoAntialiasingOnDrag(true);
    // The zoom box is the one thing drawn on the overlay. In a buffer of its own it would cost
    // every replot the clearing and blending of another window-sized picture.
    plot_->layer("overlay")->setMode(QCPLayer::lmLogical);
    plot_->installEventFilter(this);
    // Every replot, queued or not, draws the range it shows at the width it has.
    connect(plot_, &QCustomPlot::beforeReplot, this, [this] {
        if (!rects_.empty() &&
            !(reducedFor_ == TimeWindow{range_.first, range_.second, rects_.front()->width()}))
            Reduce();
    });
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& box, QMouseEvent*) {
                if (rects_.empty() || box.width() < 3) return;
                QCPAxis* x = rects_.front()->axis(QCPAxis::atBottom);
                SetRange(x->pixelToCoord(box.left()), x->pixelToCoord(box.right()));
            });
    Rebuild();
}

void TracePlot::SetTraces(const std::vector<const Trace*>& traces, bool fitAll) {
    traces_ = traces;
    if (fitAll)
        if (const auto whole = WholeTime()) range_ = *whole;
    Rebuild();
    if (fitAll) emit RangeChanged(range_.first, range_.second);
}

std::pair<double, double> TracePlot::Range() const { return range_; }

void TracePlot::SetRange(double first, double last) {
    if (!(last > first) || !std::isfinite(first) || !std::isfinite(last)) return;
    ApplyRange(first, last);
    plot_->replot();
}

std::optional<std::pair<double, double>> TracePlot::WholeTime() const {
    bool any = false;
    double first = 0, last = 0;
    for (const Trace* trace : traces_) {
        if (trace->samples.empty()) continue;
        const double a = trace->samples.front().first, b = trace->samples.back().first;
        first = any ? std::min(first, a) : a;
        last = any ? std::max(last, b) : b;
        any = true;
    }
    if (!any) return std::nullopt;
    const double room = last > first ? (last - first) * 0.02 : 1;
    return std::pair{first - room, last + room};
}

void TracePlot::FitAll() {
    if (const auto whole = WholeTime()) SetRange(whole->first, whole->second);
}

void TracePlot::Zoom(double factor) {
    const double middle = (range_.first + range_.second) / 2;
    const double half = (range_.second - range_.first) / 2 * factor;
    if (half < 1e-3) return;  // a tick is the finest time; well beyond it nothing is left to see
    SetRange(middle - half, middle + half);
}

void TracePlot::SetCursorA(std::optional<double> time) { SetCursor(false, time); }

void TracePlot::SetCursorB(std::optional<double> time) { SetCursor(true, time); }

bool TracePlot::Render(QPaintDevice& device, int width, int height, double scale) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    plot_->toPainter(&painter, width, height);
    return painter.end();
}

QPixmap TracePlot::Picture(int width, int height) { return plot_->toPixmap(width, height); }

std::optional<double> TracePlot::TimeAt(const QPoint& position) const {
    for (QCPAxisRect* rect : rects_)
        if (rect->rect().contains(position))
            return rect->axis(QCPAxis::atBottom)->pixelToCoord(position.x());
    return std::nullopt;
}

bool TracePlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressedAt_ = mouse->pos();
        // A press on a cursor's line drags that cursor instead of the view.
        if (mouse->button() == Qt::LeftButton && !(mouse->modifiers() & Qt::ControlModifier)) {
            draggedCursor_ = CursorNear(mouse->pos());
            if (draggedCursor_) return true;
        }
        // Ctrl+drag draws a box to zoom into; a plain drag pans.
        plot_->setSelectionRectMode(mouse->modifiers() & Qt::ControlModifier ? QCP::srmCustom
                                                                             : QCP::srmNone);
    } else if (event->type() == QEvent::MouseMove && draggedCursor_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!rects_.empty()) {
            // Samples lie on whole ticks, so the cursors do too.
            const double time =
                rects_.front()->axis(QCPAxis::atBottom)->pixelToCoord(mouse->pos().x());
            SetCursor(*draggedCursor_, std::round(time), true);
        }
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (draggedCursor_) {
            draggedCursor_.reset();
            return true;
        }
        if (mouse->button() == Qt::LeftButton &&
            (mouse->pos() - pressedAt_).manhattanLength() <= 3) {
            if (const auto time = TimeAt(mouse->pos()))
                SetCursor(mouse->modifiers() & Qt::ShiftModifier, std::round(*time));
        }
    } else if (event->type() == QEvent::Resize) {
        // The plots have their new widths only once the plot has laid itself out again.
        QTimer::singleShot(0, this, [this] { plot_->replot(); });
    }
    return false;
}

std::optional<bool> TracePlot::CursorNear(const QPoint& position) const {
    if (rects_.empty() || !TimeAt(position)) return std::nullopt;
    const QCPAxis* x = rects_.front()->axis(QCPAxis::atBottom);
    for (auto [isB, time] : {std::pair{true, cursorB_}, std::pair{false, cursorA_}})
        if (time && std::abs(x->coordToPixel(*time) - position.x()) <= 3) return isB;
    return std::nullopt;
}

void TracePlot::SetCursor(bool cursorB, std::optional<double> time, bool queued) {
    (cursorB ? cursorB_ : cursorA_) = time;
    UpdateCursors();
    // A dragged cursor is drawn once per burst of mouse events, as a dragged view is.
    plot_->replot(queued ? QCustomPlot::rpQueuedReplot : QCustomPlot::rpRefreshHint);
    emit CursorsChanged();
}

void TracePlot::StepCursor(bool cursorB, bool forward) {
    std::vector<const util::TraceSamples*> samples;
    for (const Trace* trace : traces_) samples.push_back(&trace->samples);
    const std::optional<double> from = cursorB ? cursorB_ : cursorA_;
    // Unplaced, the cursor steps in from just outside the shown span.
    const double start = from      ? *from
                         : forward ? std::floor(range_.first) - 1
                                   : std::ceil(range_.second) + 1;
    const auto to = NeighbourSampleTime(samples, start, forward);
    if (!to) return;
    const double span = range_.second - range_.first;
    if (*to < range_.first || *to > range_.second) {
        // Keep the view's span, with the cursor a tenth in from the edge it came through.
        const double first = forward ? *to - span * 0.9 : *to - span * 0.1;
        SetRange(first, first + span);
    }
    SetCursor(cursorB, *to);
}

void TracePlot::Rebuild() {
    plot_->clearItems();
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    rects_.clear();
    lines_.clear();
    reduced_.clear();
    reducedFor_ = {0, 1, 0};
    linesA_.clear();
    linesB_.clear();
    if (traces_.empty()) {
        plot_->plotLayout()->addElement(0, 0, new QCPTextElement(plot_, "No trace checked"));
        plot_->replot();
        return;
    }
    auto* group = new QCPMarginGroup(plot_);
    for (std::size_t i = 0; i < traces_.size(); ++i) {
        auto* rect = new QCPAxisRect(plot_);
        plot_->plotLayout()->addElement(static_cast<int>(i), 0, rect);
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeZoom(Qt::Horizontal);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        x->setTickLabels(i + 1 == traces_.size());
        // Plots a few dozen pixels high have room for three values; a solid grid line draws
        // faster than a dotted one, in a light grey that keeps it behind the traces.
        y->ticker()->setTickCount(3);
        for (QCPAxis* axis : {x, y}) axis->grid()->setPen(QPen(QColor(225, 225, 225), 0));
        if (i + 1 == traces_.size()) x->setLabel("time (ticks)");
        x->setRange(range_.first, range_.second);
        auto* line = new StepLinePlottable(x, y, *traces_[i]);
        // A step line is all level and upright strokes on whole pixels: without smoothing it
        // looks the same and draws many times faster.
        line->setPen(QPen(kColors[i % std::size(kColors)], 1));
        line->setAntialiased(false);
        // The library's own drag and wheel change this axis; the others follow, and the plot is
        // redrawn when the mouse's events of the moment are handled.
        connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this](const QCPRange& r) {
                    if (settingRange_) return;
                    ApplyRange(r.lower, r.upper);
                    plot_->replot(QCustomPlot::rpQueuedReplot);
                });
        for (auto* cursors : {&linesA_, &linesB_}) {
            auto* cursor = new QCPItemStraightLine(plot_);
            cursor->setClipAxisRect(rect);
            cursor->point1->setAxes(x, y);
            cursor->point2->setAxes(x, y);
            cursor->setPen(QPen(cursors == &linesA_ ? QColor(200, 0, 0) : QColor(0, 0, 200), 1,
                                cursors == &linesA_ ? Qt::SolidLine : Qt::DashLine));
            cursors->push_back(cursor);
        }
        rects_.push_back(rect);
        lines_.push_back(line);
    }
    plot_->plotLayout()->setRowSpacing(2);
    UpdateCursors();
    plot_->replot();
}

void TracePlot::Reduce() {
    if (rects_.empty()) return;
    // The plots share their width (a margin group); before the first layout they have none yet.
    int columns = rects_.front()->width();
    if (columns <= 1) columns = std::max(plot_->width(), 1);
    reducedFor_ = {range_.first, range_.second, columns};
    ReduceColumnsOfEach(traces_, reducedFor_, reduced_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->SetLine(&reduced_[i], reducedFor_);
        rects_[i]->axis(QCPAxis::atLeft)->setRange(ValueAxisRange(reduced_[i]));
    }
}

void TracePlot::UpdateCursors() {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (auto [lines, time] : {std::pair{&linesA_, cursorA_}, std::pair{&linesB_, cursorB_}}) {
            QCPItemStraightLine* line = (*lines)[i];
            line->setVisible(time.has_value());
            if (!time) continue;
            line->point1->setCoords(*time, 0);
            line->point2->setCoords(*time, 1);
        }
        QString label = QString::fromStdString(traces_[i]->name);
        if (cursorA_) {
            const auto value = ValueAt(traces_[i]->samples, *cursorA_);
            label += " = " + (value ? QString::number(*value, 'g', 6) : QString("-"));
        }
        rects_[i]->axis(QCPAxis::atLeft)->setLabel(label);
    }
}

void TracePlot::ApplyRange(double first, double last) {
    settingRange_ = true;
    range_ = {first, last};
    for (QCPAxisRect* rect : rects_) rect->axis(QCPAxis::atBottom)->setRange(first, last);
    settingRange_ = false;
    emit RangeChanged(first, last);
}

}  // namespace QN::tracer
