#pragma once

// The checked traces as step lines stacked on one shared time axis, drawn in QCustomPlot from
// each trace reduced to the plot's pixel columns: a replot costs what the pixels cost, whatever
// the number of samples. Dragging and the wheel change the range at the pace of the mouse; the
// plot is redrawn once the events of the moment are handled, not for each of them. Two time
// cursors: A (a click) and B (Shift+click), dragged along the time axis or stepped from sample to
// sample. A column beside the plots names each trace with its values at A and B and their
// difference, so that the names never run into a neighbouring plot; every plot keeps a height
// that holds those two lines, and the plots scroll when the window has no room for them all.

#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/core/trace_set.h"

#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAbstractPlottable;
class QCPAxisRect;
class QCPItemStraightLine;
class QCPTextElement;
class QPaintDevice;
class QPainter;
class QPixmap;
class QScrollArea;

namespace QN::tracer {

class TracePlot : public QWidget {
    Q_OBJECT
public:
    explicit TracePlot(QWidget* parent = nullptr);

    // The traces to show, top to bottom; each must outlive the plot's use of it (until the next
    // SetTraces). The time range stays, or becomes the traces' whole time with fitAll.
    void SetTraces(const std::vector<const Trace*>& traces, bool fitAll = false);

    // The length of one tick, as VCD writes it ("1 ns", "10 us"): the time axis and the cursor
    // texts count in its unit. A text that is not such a length is refused (false).
    bool SetTickUnit(const std::string& timescale);
    const std::string& TickUnit() const { return tickUnit_; }
    // A time in ticks as the window shows it ("125 ns" at 1 ns, "1250 us" at 10 us).
    std::string TimeText(double ticks) const;
    // A number typed in the tick unit's unit, in ticks.
    double TicksOf(double shown) const { return shown / unitFactor_; }

    // The shown span of time.
    std::pair<double, double> Range() const;
    void SetRange(double first, double last);
    // The whole time of the shown traces.
    void FitAll();
    // Halves (factor 0.5) or doubles (2) the shown span about its middle.
    void Zoom(double factor);
    // The span between the two cursors with a little room; false when one is not placed.
    bool ZoomToCursors();

    std::optional<double> CursorA() const { return cursorA_; }
    std::optional<double> CursorB() const { return cursorB_; }
    void SetCursorA(std::optional<double> time);
    void SetCursorB(std::optional<double> time);
    // Places cursor A (or B) and scrolls the view, span kept, so that it shows.
    void MoveCursor(bool cursorB, double time);
    // Moves cursor A (or B) to the next or previous sample time of the shown traces, bringing it
    // into view; a cursor not yet placed starts from the shown span's edge.
    void StepCursor(bool cursorB, bool forward);
    // Where a search along a trace starts: cursor A, else the shown span's edge it moves away from.
    double SearchStart(bool forward) const;

    // The text of the column beside plot i: the name, then the values at the cursors.
    QString NameText(std::size_t i) const;
    // The texts above the plots: the cursors' times and B - A.
    QString CursorText() const;

    // The height the shown traces need at least, each plot with its two lines of text.
    int NeededHeight() const;
    // Draws the plot laid out at width x height onto a device (a picture, a printer), scaled by
    // scale; false when the device cannot be painted on.
    bool Render(QPaintDevice& device, int width, int height, double scale = 1);
    // The same onto a painter already begun (a page of a print-out).
    bool Render(QPainter& painter, int width, int height, double scale);
    QPixmap Picture(int width, int height);

    QCustomPlot* Plot() const { return plot_; }
    QScrollArea* Scroller() const { return scroll_; }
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
    // The width of the name column: the longest name or readout, within a share of the plot.
    void SizeNameColumn();
    // Sets the range on every time axis; the next replot reduces for it.
    void ApplyRange(double first, double last);
    // Shifts the view, span kept, so that time shows a tenth in from the edge it came through.
    void BringIntoView(double time);
    // The cursor whose line lies within a few pixels of the point, B before A; none elsewhere.
    std::optional<bool> CursorNear(const QPoint& position) const;
    // Places cursor B (or A) and redraws, now or, queued, when the events of the moment are done.
    void SetCursor(bool cursorB, std::optional<double> time, bool queued = false);

    QScrollArea* scroll_;
    QCustomPlot* plot_;
    std::vector<const Trace*> traces_;
    std::vector<QCPAxisRect*> rects_;
    std::vector<QCPAbstractPlottable*> lines_;
    std::vector<QCPTextElement*> names_;
    QCPTextElement* header_ = nullptr;
    std::vector<StepColumns> reduced_;
    TimeWindow reducedFor_{0, 1, 0};
    int reducedHeight_ = 0;  // the plots' height the value axes were fitted to
    std::vector<QCPItemStraightLine*> linesA_, linesB_;
    std::optional<double> cursorA_, cursorB_;
    std::pair<double, double> range_{0, 1};
    std::string tickUnit_ = "1 ns";
    double unitFactor_ = 1;  // ticks to the unit's count
    QString unitName_ = "ns";
    bool settingRange_ = false;
    QPoint pressedAt_;
    // The cursor a drag is moving (true: B); none while no cursor is dragged.
    std::optional<bool> draggedCursor_;
};

}  // namespace QN::tracer
