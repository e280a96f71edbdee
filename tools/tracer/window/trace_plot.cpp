#include "tools/tracer/window/trace_plot.h"

#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/number_text.h"
#include "tools/tracer/core/step_pixels.h"
#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/window/step_line_plottable.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QPicture>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace QN::tracer {

namespace {

const QColor kColors[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                          QColor(148, 103, 189), QColor(255, 127, 14), QColor(23, 190, 207),
                          QColor(140, 86, 75),   QColor(227, 119, 194)};

constexpr int kRowSpacing = 2;

QString ValueText(double value) { return QString::number(value, 'g', 6); }

// The value axis of a line: the values it reaches within the view, with room above and below
// for the labels of its lowest and highest value, which then stay inside their own plot.
QCPRange ValueAxisRange(const ValueRange& extent, int height, int labelHeight) {
    if (!extent.Valid()) return {-1, 1};
    const double low = extent.low, high = extent.high;
    if (!(high > low)) {
        const double room = std::max(std::abs(low) * 0.1, 1.0);
        return {low - room, high + room};
    }
    const double margin = std::max(height * 0.08, labelHeight / 2.0 + 1);
    const double usable = std::max(height - 2 * margin, height * 0.2);
    const double room = (high - low) * margin / usable;
    return {low - room, high + room};
}

// The time axis in the unit of one tick: its ticks fall on round numbers of that unit.
class TickUnitTicker : public QCPAxisTicker {
public:
    explicit TickUnitTicker(double factor) : factor_(factor) {}

protected:
    double getTickStep(const QCPRange& range) override {
        return QCPAxisTicker::getTickStep(QCPRange(range.lower * factor_, range.upper * factor_)) /
               factor_;
    }
    int getSubTickCount(double tickStep) override {
        return QCPAxisTicker::getSubTickCount(tickStep * factor_);
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override {
        return QCPAxisTicker::getTickLabel(tick * factor_, locale, formatChar, precision);
    }

private:
    double factor_;
};

// The text beside a plot. A text element is as high as its text at most, and a row of the
// layout is no higher than its lowest element allows: this one lets its plot have the height.
class NameElement : public QCPTextElement {
public:
    using QCPTextElement::QCPTextElement;
    QSize maximumOuterSizeHint() const override {
        return {QCPTextElement::maximumOuterSizeHint().width(), QWIDGETSIZE_MAX};
    }
};

}  // namespace

TracePlot::TracePlot(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), plot_(new QCustomPlot) {
    plot_->setObjectName("plot");
    scroll_->setObjectName("plotScroller");
    scroll_->setWidget(plot_);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    // Sized in pixels, so that a print-out laid out at a screen's size keeps the text's
    // proportion at any resolution.
    QFont font = plot_->font();
    font.setPixelSize(std::max(11, QFontInfo(font).pixelSize()));
    plot_->setFont(font);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->setNoAntialiasingOnDrag(true);
    // The zoom box is the one thing drawn on the overlay. In a buffer of its own it would cost
    // every replot the clearing and blending of another window-sized picture.
    plot_->layer("overlay")->setMode(QCPLayer::lmLogical);
    plot_->installEventFilter(this);
    // Every replot, queued or not, draws the range it shows at the size it has. Before the
    // replot's layout the value axes get their labels, which the layout makes room for; a plot
    // rebuilt since the last layout (a new tick length) has no size before it, so it is reduced
    // again once the layout has given it one, or its value axes would be scaled for no height.
    const auto reduceWhereStale = [this] {
        if (!rects_.empty() &&
            (!(reducedFor_ == TimeWindow{range_.first, range_.second, rects_.front()->width()}) ||
             reducedHeight_ != rects_.front()->height()))
            Reduce();
    };
    connect(plot_, &QCustomPlot::beforeReplot, this, reduceWhereStale);
    connect(plot_, &QCustomPlot::afterLayout, this, reduceWhereStale);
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

bool TracePlot::ZoomToCursors() {
    if (!cursorA_ || !cursorB_) return false;
    const double first = std::min(*cursorA_, *cursorB_), last = std::max(*cursorA_, *cursorB_);
    const double room = last > first ? (last - first) * 0.05 : 1;
    SetRange(first - room, last + room);
    return true;
}

bool TracePlot::SetTickUnit(const std::string& timescale) {
    const std::string unit = VcdTimescale(timescale);
    if (unit.empty()) return false;
    const std::size_t blank = unit.find(' ');
    tickUnit_ = unit;
    unitFactor_ = std::stod(unit.substr(0, blank));
    unitName_ = QString::fromStdString(unit.substr(blank + 1));
    Rebuild();
    emit CursorsChanged();
    return true;
}

std::string TracePlot::TimeText(double ticks) const {
    return NumberText(ticks * unitFactor_) + " " + unitName_.toStdString();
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

bool TracePlot::Render(QPainter& painter, int width, int height, double scale) {
    // Recorded first: the plot draws through a painter of its own, and a picture plays back at
    // the logical size it was recorded at, whatever the resolution of the page.
    QPicture picture;
    if (!Render(picture, width, height)) return false;
    painter.save();
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, picture);
    painter.restore();
    return true;
}

QPixmap TracePlot::Picture(int width, int height) { return plot_->toPixmap(width, height); }

int TracePlot::NeededHeight() const {
    const int line = QFontMetrics(plot_->font()).lineSpacing();
    const int header = line + 6;
    // Each plot: its two lines of text inside, its margins and the spacing to the next.
    const int row = 2 * line + 6 + 2 + kRowSpacing;
    // Below the bottom plot: tick marks, their labels and the axis' own label.
    const int timeAxis = 2 * line + 24;
    const int rows = static_cast<int>(std::max<std::size_t>(traces_.size(), 1));
    return header + rows * row + timeAxis;
}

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
        QTimer::singleShot(0, this, [this] {
            SizeNameColumn();
            UpdateCursors();
            plot_->replot();
        });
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
    if (to) MoveCursor(cursorB, *to);
}

void TracePlot::MoveCursor(bool cursorB, double time) {
    BringIntoView(time);
    SetCursor(cursorB, time);
}

void TracePlot::BringIntoView(double time) {
    if (time >= range_.first && time <= range_.second) return;
    // Keep the view's span, with the time a tenth in from the edge it came through.
    const double span = range_.second - range_.first;
    const double first = time > range_.second ? time - span * 0.9 : time - span * 0.1;
    SetRange(first, first + span);
}

double TracePlot::SearchStart(bool forward) const {
    if (cursorA_) return *cursorA_;
    return forward ? std::floor(range_.first) - 1 : std::ceil(range_.second) + 1;
}

void TracePlot::Rebuild() {
    plot_->clearItems();
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    rects_.clear();
    lines_.clear();
    names_.clear();
    header_ = nullptr;
    reduced_.clear();
    reducedFor_ = {0, 1, 0};
    reducedHeight_ = 0;
    linesA_.clear();
    linesB_.clear();
    plot_->setMinimumHeight(NeededHeight());
    if (traces_.empty()) {
        plot_->plotLayout()->addElement(0, 0, new QCPTextElement(plot_, "No trace checked"));
        plot_->replot();
        return;
    }
    const QFont font = plot_->font();
    header_ = new QCPTextElement(plot_, " ", font);
    header_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    header_->setMargins(QMargins(6, 2, 6, 2));
    plot_->plotLayout()->addElement(0, 0, header_);
    auto* grid = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(1, 0, grid);
    plot_->plotLayout()->setRowStretchFactors({0.001, 1});
    grid->setRowSpacing(kRowSpacing);
    grid->setColumnSpacing(0);
    const int rowHeight = 2 * QFontMetrics(font).lineSpacing() + 6;
    auto* group = new QCPMarginGroup(plot_);
    for (std::size_t i = 0; i < traces_.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* name = new NameElement(plot_, "", font);
        name->setTextFlags(Qt::AlignLeft | Qt::AlignTop);
        name->setTextColor(kColors[i % std::size(kColors)].darker(130));
        name->setMargins(QMargins(6, 2, 6, 0));
        grid->addElement(row, 0, name);
        auto* rect = new QCPAxisRect(plot_);
        grid->addElement(row, 1, rect);
        rect->setSizeConstraintRect(QCPLayoutElement::scrInnerRect);
        rect->setMinimumSize(0, rowHeight);
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeZoom(Qt::Horizontal);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        QCPAxis* y = rect->axis(QCPAxis::atLeft);
        x->setTicker(QSharedPointer<QCPAxisTicker>(new TickUnitTicker(unitFactor_)));
        // Only the bottom plot shows the time axis; the others give their height to the line.
        const bool bottom = i + 1 == traces_.size();
        x->setTickLabels(bottom);
        x->setTicks(bottom);
        rect->setAutoMargins(QCP::msLeft | QCP::msRight | (bottom ? QCP::msBottom : QCP::msNone));
        rect->setMargins(QMargins(0, 1, 0, 1));
        // The value axis names the lowest and highest value in view, which stay inside the plot.
        y->setTicker(QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText));
        y->setSubTicks(false);
        // A solid grid line draws faster than a dotted one, in a light grey that keeps it behind
        // the traces.
        for (QCPAxis* axis : {x, y}) axis->grid()->setPen(QPen(QColor(225, 225, 225), 0));
        if (bottom) x->setLabel("time (" + unitName_ + ")");
        x->setRange(range_.first, range_.second);
        QCPAbstractPlottable* line = AddStepLine(x, y, *traces_[i]);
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
        names_.push_back(name);
        rects_.push_back(rect);
        lines_.push_back(line);
    }
    grid->setColumnStretchFactors({0.001, 1});
    SizeNameColumn();
    UpdateCursors();
    plot_->replot();
}

void TracePlot::SizeNameColumn() {
    if (names_.empty()) return;
    const QFontMetrics metrics(plot_->font());
    // The readouts hold values of the trace's range and their differences: sized for the widest
    // of those, so that the column keeps its width while a cursor moves.
    int widest = 0;
    for (const Trace* trace : traces_) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(trace->name)));
        const ValueRange values = Summarize(*trace).values;
        QString number = "-8.88888";
        if (values.Valid())
            for (const double v : {values.low, values.high, values.low - values.high})
                if (ValueText(v).size() + 1 > number.size()) number = "-" + ValueText(v);
        widest = std::max(
            widest, metrics.horizontalAdvance("A " + number + "  B " + number + "  B-A " + number));
    }
    const int width = std::clamp(widest + 14, 90, std::max(90, plot_->width() * 2 / 5));
    for (QCPTextElement* name : names_) {
        name->setMinimumSize(width, 0);
        name->setMaximumSize(width, QWIDGETSIZE_MAX);
    }
}

QString TracePlot::NameText(std::size_t i) const {
    const Trace& trace = *traces_[i];
    const int width = names_.empty() ? 400 : names_[i]->maximumSize().width() - 12;
    QString text =
        QFontMetrics(plot_->font())
            .elidedText(QString::fromStdString(trace.name), Qt::ElideMiddle, std::max(width, 20));
    // Each set cursor's value, "-" before the trace's first sample.
    QStringList values;
    std::optional<double> a, b;
    if (cursorA_) {
        a = ValueAt(trace.samples, *cursorA_);
        values << "A " + (a.has_value() ? ValueText(a.value()) : QString("-"));
    }
    if (cursorB_) {
        b = ValueAt(trace.samples, *cursorB_);
        values << "B " + (b.has_value() ? ValueText(b.value()) : QString("-"));
    }
    if (a.has_value() && b.has_value()) values << "B-A " + ValueText(b.value() - a.value());
    if (!values.isEmpty()) text += "\n" + values.join("  ");
    return text;
}

QString TracePlot::CursorText() const {
    QStringList parts;
    if (cursorA_) parts << "A: " + QString::fromStdString(TimeText(*cursorA_));
    if (cursorB_) parts << "B: " + QString::fromStdString(TimeText(*cursorB_));
    if (cursorA_ && cursorB_)
        parts << "B - A: " + QString::fromStdString(TimeText(*cursorB_ - *cursorA_));
    return parts.join("   ");
}

void TracePlot::Reduce() {
    if (rects_.empty()) return;
    // The plots share their width (a margin group); before the first layout they have none yet.
    int columns = rects_.front()->width();
    if (columns <= 1) columns = std::max(plot_->width(), 1);
    reducedFor_ = {range_.first, range_.second, columns};
    reducedHeight_ = rects_.front()->height();
    ReduceColumnsOfEach(traces_, reducedFor_, reduced_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The value axis counts in a unit of the line's own (ValueScale), which keeps any finite
        // values within what the library's axes take; its labels give the values themselves.
        const ValueRange extent = Extent(reduced_[i]);
        const ValueScale scale = ScaleFor(extent);
        SetStepLine(lines_[i], &reduced_[i], reducedFor_, scale);
        QCPAxis* y = rects_[i]->axis(QCPAxis::atLeft);
        const int labelHeight = QFontMetrics(y->tickLabelFont()).height();
        const ValueRange scaled =
            extent.Valid() ? ValueRange{scale.Of(extent.low), scale.Of(extent.high)} : extent;
        y->setRange(ValueAxisRange(scaled, rects_[i]->height(), labelHeight));
        auto ticker = qSharedPointerCast<QCPAxisTickerText>(y->ticker());
        ticker->clear();
        if (!extent.Valid()) continue;
        ticker->addTick(scaled.low, ValueText(extent.low));
        if (extent.high > extent.low) ticker->addTick(scaled.high, ValueText(extent.high));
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
        names_[i]->setText(NameText(i));
    }
    if (header_) {
        const QString text = CursorText();
        header_->setText(text.isEmpty() ? QString(" ") : text);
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
