#pragma once

// The checked traces as step lines stacked on one shared time axis, drawn in QCustomPlot from
// each trace reduced to the plot's pixel columns: a replot costs what the pixels cost, whatever
// the number of samples. Dragging and the wheel change the range at the pace of the mouse; the
// plot is redrawn once the events of the moment are handled, not for each of them. Two time
// cursors: A (a click) and B (Shift+click), dragged along the time axis or stepped from sample to
// sample; each plot names its trace and the value at cursor A.

#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/core/trace_set.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAxisRect;
class QCPItemStraightLine;
class QPaintDevice;
class QPixmap;

namespace QN::tracer {

class StepLinePlottable;

class TracePlot : public QWidget {
    Q_OBJECT
public:
    explicit TracePlot(QWidget* parent = nullptr);

    // The traces to show, top to bottom; each must outlive the plot's use of it (until the next
    // SetTraces). The time range stays, or becomes the traces' whole time with fitAll.
    void SetTraces(const std::vector<const Trace*>& traces, bool fitAll = false);

    // The shown span of time.
    std::pair<double, double> Range() const;
    void SetRange(double first, double last);
    // The whole time of the shown traces.
    void FitAll();
    // Halves (factor 0.5) or doubles (2) the shown span about its middle.
    void Zoom(double factor);

    std::optional<double> CursorA() const { return cursorA_; }
    std::optional<double> CursorB() const { return cursorB_; }
    void SetCursorA(std::optional<double> time);
    void SetCursorB(std::optional<double> time);
    // Moves cursor A (or B) to the next or previous sample time of the shown traces, bringing it
    // into view; a cursor not yet placed starts from the shown span's edge.
    void StepCursor(bool cursorB, bool forward);

    // Draws the plot laid out at width x height onto a device (a picture, a printer), scaled by
    // scale; false when the device cannot be painted on.
    bool Render(QPaintDevice& device, int width, int height, double scale = 1);
    QPixmap Picture(int width, int height);

    QCustomPlot* Plot() const { return plot_; }
    // The time at a point of the plot widget; none outside the plots.
    std::optional<double> TimeAt(const QPoint& position) const;

signals:
    void RangeChanged(double first, double last);
    void CursorsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    // The whole time of the shown traces with a little room at both ends; none without samples.
    std::optional<std::pair<double, double>> WholeTime() const;
    // Reduces the traces for the range at the plots' width, and fits each value axis to its line.
    void Reduce();
    void UpdateCursors();
    // Sets the range on every time axis; the next replot reduces for it.
    void ApplyRange(double first, double last);
    // The cursor whose line lies within a few pixels of the point, B before A; none elsewhere.
    std::optional<bool> CursorNear(const QPoint& position) const;
    // Places cursor B (or A) and redraws, now or, queued, when the events of the moment are done.
    void SetCursor(bool cursorB, std::optional<double> time, bool queued = false);

    QCustomPlot* plot_;
    std::vector<const Trace*> traces_;
    std::vector<QCPAxisRect*> rects_;
    std::vector<StepLinePlottable*> lines_;
    std::vector<StepColumns> reduced_;
    TimeWindow reducedFor_{0, 1, 0};
    std::vector<QCPItemStraightLine*> linesA_, linesB_;
    std::optional<double> cursorA_, cursorB_;
    std::pair<double, double> range_{0, 1};
    bool settingRange_ = false;
    QPoint pressedAt_;
    // The cursor a drag is moving (true: B); none while no cursor is dragged.
    std::optional<bool> draggedCursor_;
};

}  // namespace QN::tracer
