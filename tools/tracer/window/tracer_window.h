#pragma once

// The viewer's main window: the file's traces in a list (name, sample count, first and last time,
// lowest and highest value; checked ones are plotted in the list's order, which a drag changes),
// the stacked plots with their cursors, and the samples of the selected trace in step with cursor
// A. Above the plots, fields to go to a time, for the level a crossing search looks for, and for
// the length of one tick. The file is watched: when it is rewritten the window reloads it,
// keeping the order and checks of the traces, the time range and the cursors, also through a file
// that lacks some traces for a while (a run's empty trace at its start); a file caught while it is
// being written is tried again before it is called damaged. The order and checks are also
// remembered with the recent files, for the next time the file opens.

#include "tools/tracer/core/export_target.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/trace_set.h"
#include "tools/tracer/core/trace_views.h"

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QTableView;
class QTreeView;
class WindowPlace;

namespace QN::tracer {

class SampleTableModel;
class TraceListModel;
class TracePlot;

class TracerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Called on an export's own thread after each piece it wrote, before it asks whether it was
    // cancelled: a test holds the export there to cancel it at a point of its choosing.
    static inline std::function<void(std::size_t written)> exportPieceWritten;
    // Called on a reading thread of an open or reload each time it tells how far it has come,
    // before it asks whether it was cancelled: a test holds the read there the same way.
    static inline std::function<void(std::uint64_t done)> openProgressed;

    explicit TracerWindow(QWidget* parent = nullptr);
    ~TracerWindow() override;

    // Opens a trace file, read on a thread of its own under a progress box whose Cancel keeps
    // the window as it was; a file that cannot be read is said in a message, and the one shown
    // stays. Checks every trace of a file with up to twenty traces, else none. While no file is
    // shown, one that cannot be read yet is watched and opened once it can.
    bool OpenFile(const std::string& path);
    // Reads the file again now (the watcher does this by itself).
    void Reload();

    const std::string& File() const { return file_; }
    const TraceSet& Traces() const { return set_; }
    std::vector<std::string> CheckedTraces() const;
    void SetChecked(const std::string& name, bool checked);
    // Makes the trace the one whose samples the table lists.
    void SelectTrace(const std::string& name);
    // The traces in list order with their checks.
    TraceView View() const;
    // Moves the selected trace one place up or down the list (and the plots).
    void MoveSelectedTrace(int by);
    // Moves the trace at row from to row to.
    void MoveTrace(int from, int to);

    // Moves cursor A to the time typed in the go-to field (in the tick unit's unit).
    bool GoToTypedTime();
    // Moves cursor A to the next or previous edge of the selected trace, or crossing of the level
    // in the crossing field; false (and a status message) when there is none.
    bool SearchEdge(bool forward);
    bool SearchCrossing(bool forward);
    // Takes the tick length typed in its field ("10 us"); a text that is none is refused.
    bool ApplyTypedTickUnit();

    // The checked traces as CSV or VCD, the plot as a picture by the file's suffix (.png, .svg,
    // .pdf), the plot printed through the printer seam (the PDF-file entry's file written as an
    // export is). Files are written as the command line writes them, with its refusals; CSV and
    // VCD stream from a thread of their own under a progress box whose Cancel leaves the file as
    // it was. false (and a message, or a note for a cancel) when it failed.
    bool ExportCsv(const std::string& path);
    bool ExportVcd(const std::string& path);
    bool ExportPicture(const std::string& path);
    bool Print();

    TracePlot* Plot() const { return plot_; }
    QTreeView* TraceList() const { return list_; }
    QTableView* SampleTable() const { return table_; }
    QLabel* CursorLabel() const { return cursorLabel_; }
    QLineEdit* GoToField() const { return goTo_; }
    QLineEdit* LevelField() const { return level_; }
    QLineEdit* TickField() const { return tick_; }
    // The recent files, newest first.
    std::vector<std::string> RecentFiles() const;

    // How often and how long apart a file that cannot be read is tried again after it changed.
    static constexpr int kRetries = 10;
    static constexpr int kRetryMs = 300;
    // The progress box of an export or an open: shown once it has run this long (a short one
    // comes and goes without it), its steps, and how often it is brought up to date.
    static constexpr int kProgressDelayMs = 300;
    static constexpr int kProgressSteps = 1000;
    static constexpr int kProgressTickMs = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Remembers where the window was, for the next one.
    void closeEvent(QCloseEvent* event) override;

private:
    // A trace being dragged along the list: its row, where the press was, and whether the
    // mouse has gone far enough to call it a drag.
    struct ListDrag {
        int row;
        QPoint pressedAt;
        bool moving;
    };

    void BuildMenus();
    // Shows traces read from path as a newly opened file.
    void Show(const std::string& path, TraceSet traces, const std::string& stamp,
              std::optional<FileIdentity> identity);
    void BuildFields();
    // Remembers the list's order and checks for the file.
    void RememberView(const TraceView& view);
    // Plots the checked traces, over their whole time with fitAll, else over the same range.
    void ShowChecked(bool fitAll = false);
    void UpdateCursorTexts();
    void FileChanged();
    void Watch();
    void RememberRecent(const std::string& path);
    // Writes a setting of the viewer; a failure is told in the status bar.
    void WriteSetting(const std::string& path, const std::string& value);
    void FillRecentMenu();
    void Message(const std::string& text);
    std::vector<const Trace*> CheckedTracePointers() const;
    // Whether an export to path is refused (and says why): it would replace the trace file shown
    // (known by its identity, wherever it is now) or the file now at its name (a newer trace whose
    // reload was cancelled or failed), or path is no regular file, whose open or writes could stop
    // the window.
    bool RefusedTarget(const std::string& path);
    // How far work on another thread has come, told from any of its threads: done of count;
    // false once the user cancelled it.
    using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t count)>;
    // Runs work on a thread of its own while the window goes on painting and a progress box (the
    // widget name; shown once the work has run kProgressDelayMs) offers Cancel; the traces stay
    // as they are meanwhile (busy_). Whether Cancel was pressed; work learns it from tell.
    bool RunWithProgress(const char* name, const std::string& title, const std::string& text,
                         const std::function<void(const WorkProgress& tell)>& work);
    // Reads path under a progress box, as an export is written. None when it was not read:
    // failure says why, and is empty where the user cancelled the read.
    std::optional<TraceSet> Load(const std::string& path, const std::string& title,
                                 std::string& failure);
    using TextWriter =
        std::function<void(const std::vector<const Trace*>&, ExportWriter&, const ExportPieces&)>;
    bool ExportText(const std::string& path, const std::string& kind, const TextWriter& write);
    // Writes bytes to path through the command line's writer; false (and a message) when not.
    bool WriteBytes(const std::string& path, std::string_view bytes);
    // Says that path was written, and from what where the file could not be reloaded.
    void Exported(const std::string& path);
    // The trace file's identity as it was read; that of the file awaited while none is shown.
    std::optional<FileIdentity> ShownIdentity() const;
    bool RenderPage(QPainter& painter);
    std::string AskSaveFile(const std::string& title, const std::string& filter,
                            const std::string& suffix);

    TraceSet set_;
    std::string file_;
    std::string loadedStamp_;               // what the file's status said when it was read
    std::optional<FileIdentity> identity_;  // the file read, wherever it is now
    std::string reloadFailure_;             // why the last reload failed; empty when it did not
    // What of the user's view the file shown lacks (a run's empty trace at its start, say): the
    // traces, and the one selected, put back when a reload brings them again.
    AbsentTraces absent_;
    std::string absentSelected_;
    bool busy_ = false;  // the traces are being read or written on another thread
    QTreeView* list_;
    TraceListModel* traces_;
    TracePlot* plot_;
    QTableView* table_;
    SampleTableModel* model_;
    QLabel* cursorLabel_;
    QLineEdit* goTo_;
    QLineEdit* level_;
    QLineEdit* tick_;
    QMenu* recentMenu_ = nullptr;
    WindowPlace* place_;  // owned by the window, as its child
    QFileSystemWatcher watcher_;
    QTimer reloadTimer_;
    int retriesLeft_ = 0;
    bool shown_ = false;  // whether file_ has been read, or is only waited for
    std::optional<ListDrag> drag_;
};

}  // namespace QN::tracer
