#include "tools/tracer/window/tracer_window.h"

#include "designer/ui/widgets/print_session.h"
#include "designer/ui/widgets/printer_setup_form.h"
#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/window_place.h"
#include "platform/atomic_file.h"
#include "tools/tracer/core/command_line.h"
#include "tools/tracer/core/export_target.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/number_text.h"
#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/core/trace_search.h"
#include "tools/tracer/window/file_filters.h"
#include "tools/tracer/window/sample_table_model.h"
#include "tools/tracer/window/trace_list_model.h"
#include "tools/tracer/window/trace_plot.h"
#include "util/registry.h"
#include "util/trace_reader.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QProgressDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <sstream>
#include <thread>

namespace QN::tracer {

namespace {

constexpr const char* kRecentSetting = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Tracer\\Recent";
constexpr const char* kViewsSetting = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Tracer\\RecentViews";
constexpr const char* kTickSetting = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Tracer\\TickUnit";
constexpr const char* kPositionSetting = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Tracer\\Position";
constexpr std::size_t kRecentCount = 10;
constexpr std::size_t kCheckedAtOpen = 20;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A number as typed into a field ("12.5", " -3 "); none for anything else.
std::optional<double> TypedNumber(const QLineEdit& field) {
    bool ok = false;
    const double value = field.text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// What changes when a file is rewritten: its identity, size and time of last change.
std::string FileStamp(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "";
    std::ostringstream stamp;
    stamp << info.st_dev << ':' << info.st_ino << ':' << info.st_size << ':' << info.st_mtim.tv_sec
          << '.' << info.st_mtim.tv_nsec;
    return stamp.str();
}

}  // namespace

TracerWindow::TracerWindow(QWidget* parent)
    : QMainWindow(parent),
      list_(new QTreeView),
      traces_(new TraceListModel(this)),
      plot_(new TracePlot),
      table_(new QTableView),
      model_(new SampleTableModel(this)),
      cursorLabel_(new QLabel),
      goTo_(new QLineEdit),
      level_(new QLineEdit),
      tick_(new QLineEdit) {
    setObjectName("TracerWindow");
    setWindowTitle("Tracer");
    list_->setObjectName("traces");
    list_->setModel(traces_);
    list_->setRootIsDecorated(false);
    // Rows of one height let the view place any of a million rows (End, a scroll) without
    // measuring those before it.
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A trace dragged with the mouse changes its place in the list (ListDrag): moved within the
    // list by its own mouse events, which need no drag and drop from the desktop.
    list_->viewport()->installEventFilter(this);
    table_->setObjectName("samples");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Rows of one height let the view place any of half a million rows without measuring them.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(22);
    cursorLabel_->setObjectName("cursors");

    auto* left = new QSplitter(Qt::Vertical);
    left->addWidget(list_);
    left->addWidget(table_);
    auto* main = new QSplitter(Qt::Horizontal);
    main->addWidget(left);
    main->addWidget(plot_);
    // Both sides take their share of a change of the window's width, so that a narrow window
    // keeps room for the plots as well as the list; the plots are never folded away.
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 2);
    main->setCollapsible(1, false);
    setCentralWidget(main);
    statusBar()->addPermanentWidget(cursorLabel_);
    // Where the window was left, else this size, fitted to the screen it opens on.
    resize(1280, 800);
    place_ = new WindowPlace(*this, kPositionSetting);
    place_->Restore();
    // The list a third of the width, up to what its columns need; the plots the rest.
    const int listWidth = std::min(440, width() / 3);
    main->setSizes({listWidth, width() - listWidth});

    connect(traces_, &TraceListModel::ChecksChanged, this, [this] { ShowChecked(); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                model_->SetTrace(traces_->TraceAt(current.row()));
                UpdateCursorTexts();
            });
    connect(plot_, &TracePlot::CursorsChanged, this, &TracerWindow::UpdateCursorTexts);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TracerWindow::FileChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TracerWindow::FileChanged);
    reloadTimer_.setSingleShot(true);
    connect(&reloadTimer_, &QTimer::timeout, this, &TracerWindow::Reload);
    BuildFields();
    BuildMenus();
    std::string tick;
    util::ReadRegistryValue(kTickSetting, tick);
    if (!tick.empty() && plot_->SetTickUnit(tick)) tick_->setText(Q(plot_->TickUnit()));
    UpdateCursorTexts();
}

void TracerWindow::BuildFields() {
    QToolBar* bar = addToolBar("Fields");
    bar->setObjectName("fields");
    bar->setMovable(false);
    struct Field {
        QLineEdit* edit;
        const char* name;
        const char* label;
        const char* hint;
    };
    const Field fields[] = {
        {goTo_, "goTo", "Go to time:", "time"},
        {level_, "level", "Crossing level:", "value"},
        {tick_, "tickUnit", "Tick:", "e.g. 10 us"},
    };
    for (const Field& field : fields) {
        field.edit->setObjectName(field.name);
        field.edit->setPlaceholderText(field.hint);
        field.edit->setMaximumWidth(140);
        bar->addWidget(new QLabel(QString(" ") + field.label + " "));
        bar->addWidget(field.edit);
    }
    tick_->setText(Q(plot_->TickUnit()));
    // A value taken hands the keyboard back to the plot, where the keys that were reached for
    // the field left it: E, C, Z and F would otherwise be typed into the field. A value refused
    // keeps the focus there, to be mended.
    const auto taken = [this](bool accepted) {
        if (accepted) plot_->setFocus(Qt::OtherFocusReason);
    };
    connect(goTo_, &QLineEdit::returnPressed, this, [this, taken] { taken(GoToTypedTime()); });
    connect(level_, &QLineEdit::returnPressed, this, [this, taken] {
        SearchCrossing(true);
        taken(TypedNumber(*level_).has_value());
    });
    connect(tick_, &QLineEdit::returnPressed, this, [this, taken] { taken(ApplyTypedTickUnit()); });
}

void TracerWindow::closeEvent(QCloseEvent* event) {
    // An export under way writes from the traces the window holds, an open reads for it on
    // another thread: the progress box's Cancel ends either first.
    if (busy_) {
        event->ignore();
        return;
    }
    // The window closes either way; the next start would open it elsewhere without a word.
    if (!place_->Store()) Message(util::RegistryWriteFailureText(place_->Setting()));
    QMainWindow::closeEvent(event);
}

// The traces go with the members, before the child widgets that show them are taken down.
TracerWindow::~TracerWindow() {
    reloadTimer_.stop();
    model_->SetTrace(nullptr);
    traces_->Clear();
    plot_->SetTraces({});
}

void TracerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        ui::FileDialogOptions options;
        options.title = "Open Trace File";
        options.filter = kTraceFileFilter;
        const auto files = ui::Dialogs().OpenFiles(options);
        if (!files.empty()) OpenFile(files.front());
    });
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("recent");
    FillRecentMenu();
    file->addAction("Re&load", QKeySequence::Refresh, this, &TracerWindow::Reload);
    file->addSeparator();
    file->addAction("Export &CSV...", this, [this] {
        const std::string path = AskSaveFile("Export CSV", kCsvFileFilter, "csv");
        if (!path.empty()) ExportCsv(path);
    });
    file->addAction("Export &VCD...", this, [this] {
        const std::string path = AskSaveFile("Export VCD", kVcdFileFilter, "vcd");
        if (!path.empty()) ExportVcd(path);
    });
    file->addAction("Export P&icture...", this, [this] {
        const std::string path = AskSaveFile("Export Picture", kPictureFileFilter, "png");
        if (!path.empty()) ExportPicture(path);
    });
    file->addAction("&Print...", QKeySequence::Print, this, &TracerWindow::Print);
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu("&View");
    QAction* fit = view->addAction("&Fit All", this, [this] { plot_->FitAll(); });
    fit->setShortcuts({QKeySequence(Qt::Key_Home), QKeySequence(Qt::Key_F)});
    QAction* in = view->addAction("Zoom &In", this, [this] { plot_->Zoom(0.5); });
    in->setShortcuts(
        {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn});
    QAction* out = view->addAction("Zoom &Out", this, [this] { plot_->Zoom(2); });
    out->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut});
    QAction* between = view->addAction("Zoom to C&ursors", this, [this] {
        if (!plot_->ZoomToCursors()) statusBar()->showMessage("Place cursors A and B first", 5000);
    });
    between->setShortcut(QKeySequence(Qt::Key_Z));
    view->addAction("Clear &Cursors", this, [this] {
        plot_->SetCursorA(std::nullopt);
        plot_->SetCursorB(std::nullopt);
    });
    QAction* goTo = view->addAction("&Go to Time...", this, [this] {
        goTo_->setFocus(Qt::ShortcutFocusReason);
        goTo_->selectAll();
    });
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* tick = view->addAction("&Tick Length...", this, [this] {
        tick_->setFocus(Qt::ShortcutFocusReason);
        tick_->selectAll();
    });
    tick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    for (QAction* action : {fit, in, out, between}) action->setShortcutContext(Qt::WindowShortcut);

    // The arrows step a cursor only while the plot has the focus: in the list and the table
    // they keep moving the current row.
    view->addSeparator();
    struct CursorStep {
        const char* text;
        QKeySequence key;
        bool cursorB, forward;
    };
    const CursorStep steps[] = {
        {"Cursor A to &Next Sample", QKeySequence(Qt::Key_Right), false, true},
        {"Cursor A to &Previous Sample", QKeySequence(Qt::Key_Left), false, false},
        {"Cursor B to Next Sample", QKeySequence(Qt::SHIFT | Qt::Key_Right), true, true},
        {"Cursor B to Previous Sample", QKeySequence(Qt::SHIFT | Qt::Key_Left), true, false},
    };
    for (const CursorStep& step : steps) {
        QAction* action = view->addAction(
            step.text, this, [this, step] { plot_->StepCursor(step.cursorB, step.forward); });
        action->setShortcut(step.key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        plot_->addAction(action);
    }
    plot_->setFocusPolicy(Qt::ClickFocus);

    // Searches move cursor A along the trace selected in the list.
    QMenu* search = menuBar()->addMenu("&Search");
    struct Search {
        const char* text;
        QKeySequence key;
        bool edge, forward;
    };
    const Search searches[] = {
        {"Next &Edge", QKeySequence(Qt::Key_E), true, true},
        {"Previous E&dge", QKeySequence(Qt::SHIFT | Qt::Key_E), true, false},
        {"Next C&rossing", QKeySequence(Qt::Key_C), false, true},
        {"Previous Cr&ossing", QKeySequence(Qt::SHIFT | Qt::Key_C), false, false},
    };
    for (const Search& find : searches) {
        QAction* action = search->addAction(find.text, this, [this, find] {
            find.edge ? SearchEdge(find.forward) : SearchCrossing(find.forward);
        });
        action->setShortcut(find.key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QAction* level = search->addAction("Crossing &Level...", this, [this] {
        level_->setFocus(Qt::ShortcutFocusReason);
        level_->selectAll();
    });
    level->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));

    QMenu* traces = menuBar()->addMenu("&Traces");
    QAction* up = traces->addAction("Move &Up", this, [this] { MoveSelectedTrace(-1); });
    up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    QAction* down = traces->addAction("Move &Down", this, [this] { MoveSelectedTrace(1); });
    down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
}

bool TracerWindow::OpenFile(const std::string& path) {
    if (busy_) return false;
    const std::string stamp = FileStamp(path);
    const std::optional<FileIdentity> identity = IdentityOf(path);
    std::string failure;
    std::optional<TraceSet> fresh = Load(path, "Open", failure);
    if (!fresh && failure.empty()) {
        statusBar()->showMessage(Q("Open cancelled: " + path + " was not opened"), 5000);
        return false;
    }
    if (!fresh) {
        Message(failure);
        // Started on a test module's trace file before its first run: the run writes it later.
        if (!shown_) {
            file_ = path;
            loadedStamp_ = stamp;
            setWindowTitle("Tracer - " + Q(path));
            Watch();
        }
        return false;
    }
    Show(path, std::move(*fresh), stamp, identity);
    return true;
}

std::optional<TraceSet> TracerWindow::Load(const std::string& path, const std::string& title,
                                           std::string& failure) {
    // Said at once, so that the window's first paint already tells what it is doing; the box
    // follows once the read takes long.
    statusBar()->showMessage(Q("Reading " + path + "..."));
    std::optional<TraceSet> traces;
    bool stopped = false;
    const bool cancelled =
        RunWithProgress("openProgress", title, "Reading " + path, [&](const WorkProgress& tell) {
            const auto progress = [&tell](std::uint64_t done, std::uint64_t count) {
                if (openProgressed) openProgressed(done);
                return tell(done, count);
            };
            try {
                traces = LoadTraceSet(path, TraceUse::kPlot, progress);
            } catch (const util::TraceReadCancelled&) {
                stopped = true;
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
    statusBar()->clearMessage();
    // Cancel pressed as the read ended still keeps the window as it was, as the user asked.
    if (cancelled || stopped) {
        failure.clear();
        return std::nullopt;
    }
    return traces;
}

void TracerWindow::Show(const std::string& path, TraceSet traces, const std::string& stamp,
                        std::optional<FileIdentity> identity) {
    reloadTimer_.stop();
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    plot_->SetTraces({});
    // Cleared while the plot is empty, where a replot costs nothing.
    plot_->SetCursorA(std::nullopt);
    plot_->SetCursorB(std::nullopt);
    model_->SetTrace(nullptr);
    traces_->Clear();
    set_ = std::move(traces);
    file_ = path;
    loadedStamp_ = stamp;
    identity_ = identity;
    reloadFailure_.clear();
    absent_.clear();
    absentSelected_.clear();
    shown_ = true;
    setWindowTitle("Tracer - " + Q(path));
    std::string views;
    util::ReadRegistryValue(kViewsSetting, views);
    std::optional<TraceView> view =
        FindView(views, QFileInfo(Q(path)).absoluteFilePath().toStdString());
    if (!view && set_.traces.size() <= kCheckedAtOpen) {
        view.emplace();
        for (const Trace& trace : set_.traces) view->emplace_back(trace.name, true);
    }
    traces_->SetTraces(set_, view.value_or(TraceView{}));
    if (traces_->rowCount() > 0) list_->setCurrentIndex(traces_->index(0, 0));
    RememberRecent(path);
    ShowChecked(true);
    Watch();
}

void TracerWindow::Reload() {
    if (file_.empty()) return;
    // The traces are being written out: they stay until the export ends.
    if (busy_) return reloadTimer_.start(kRetryMs);
    const std::string stamp = FileStamp(file_);
    const std::optional<FileIdentity> identity = IdentityOf(file_);
    // Taken before the read, while which the watcher may report the file changed again.
    const int retries = retriesLeft_;
    std::string failure;
    std::optional<TraceSet> fresh = Load(file_, "Reload", failure);
    if (!fresh && failure.empty()) {
        // The watcher's word of the change being read, come meanwhile, is not acted on either:
        // the next change reloads.
        retriesLeft_ = 0;
        reloadTimer_.stop();
        statusBar()->showMessage("Reload cancelled: the traces read before are shown", 5000);
        Watch();
        return;
    }
    if (!fresh) {
        // A test run rewrites the file while the watcher already reports it: cut short, empty or
        // briefly gone, it is most likely still being written.
        if (retries > 0) {
            retriesLeft_ = retries - 1;
            reloadTimer_.start(kRetryMs);
        } else {
            reloadFailure_ = OneLine(failure);
            statusBar()->showMessage(Q("Cannot reload: " + reloadFailure_));
        }
        Watch();
        return;
    }
    retriesLeft_ = 0;
    if (!shown_) return Show(file_, std::move(*fresh), stamp, identity);
    // The view as the user left it, with the traces the file shown meanwhile lacked.
    const TraceView view = WithAbsent(View(), absent_);
    const Trace* current = traces_->TraceAt(list_->currentIndex().row());
    const std::string selected = current ? current->name : absentSelected_;
    plot_->SetTraces({});
    model_->SetTrace(nullptr);
    traces_->Clear();
    set_ = std::move(*fresh);
    loadedStamp_ = stamp;
    identity_ = identity;
    reloadFailure_.clear();
    traces_->SetTraces(set_, view);
    absent_ = AbsentFrom(view, set_.Names());
    const int row = traces_->RowOf(selected);
    if (row >= 0) list_->setCurrentIndex(traces_->index(row, 0));
    absentSelected_ = row < 0 ? selected : "";
    // The plot keeps its range while it is emptied, so the traces come back drawn over it at once.
    ShowChecked();
    UpdateCursorTexts();
    statusBar()->showMessage("Reloaded", 3000);
    // The watcher reported the change just read while it was read: the file is read again only
    // if it has changed since.
    if (FileStamp(file_) == loadedStamp_) reloadTimer_.stop();
    Watch();
}

std::vector<std::string> TracerWindow::CheckedTraces() const {
    std::vector<std::string> names;
    for (const Trace* trace : traces_->Checked()) names.push_back(trace->name);
    return names;
}

void TracerWindow::SetChecked(const std::string& name, bool checked) {
    traces_->SetChecked(traces_->RowOf(name), checked);
}

bool TracerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QMainWindow::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        drag_ = {};
        if (const QModelIndex pressed = list_->indexAt(at);
            mouse->button() == Qt::LeftButton && pressed.isValid())
            drag_ = ListDrag{pressed.row(), at, false};
        return false;
    }
    if (!drag_) return false;
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton)) {
            drag_.reset();
            return false;
        }
        if (!drag_->moving &&
            (at - drag_->pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            drag_->moving = true;
            list_->viewport()->setCursor(Qt::DragMoveCursor);
        }
        // While a trace is dragged, the mouse does not select the rows it passes.
        return drag_->moving;
    }
    const ListDrag drag = *drag_;
    drag_.reset();
    if (!drag.moving) return false;
    list_->viewport()->unsetCursor();
    // Dropped on the lower half of a row: after it; on the upper half: before it; below the
    // last row: last.
    const QModelIndex target = list_->indexAt(at);
    int to = traces_->rowCount() - 1;
    if (target.isValid()) {
        const QRect row = list_->visualRect(target);
        to = target.row() + (at.y() >= row.center().y() ? 1 : 0);
        if (to > drag.row) --to;
    }
    MoveTrace(drag.row, to);
    return true;
}

TraceView TracerWindow::View() const { return traces_->View(); }

void TracerWindow::MoveSelectedTrace(int by) {
    const QModelIndex current = list_->currentIndex();
    if (current.isValid()) MoveTrace(current.row(), current.row() + by);
}

void TracerWindow::MoveTrace(int from, int to) {
    if (from < 0 || to < 0 || from >= traces_->rowCount() || to >= traces_->rowCount() ||
        from == to)
        return;
    traces_->Move(from, to);
    list_->setCurrentIndex(traces_->index(to, 0));
    ShowChecked();
}

bool TracerWindow::GoToTypedTime() {
    const auto shown = TypedNumber(*goTo_);
    if (!shown) {
        statusBar()->showMessage("Not a time: " + goTo_->text(), 5000);
        return false;
    }
    plot_->MoveCursor(false, std::round(plot_->TicksOf(*shown)));
    return true;
}

bool TracerWindow::SearchEdge(bool forward) {
    const Trace* trace = model_->CurrentTrace();
    if (!trace) return false;
    const auto to = NextEdge(trace->samples, plot_->SearchStart(forward), forward);
    if (!to) {
        statusBar()->showMessage(Q("No further edge of " + trace->name), 5000);
        return false;
    }
    plot_->MoveCursor(false, *to);
    return true;
}

bool TracerWindow::SearchCrossing(bool forward) {
    const Trace* trace = model_->CurrentTrace();
    if (!trace) return false;
    const auto level = TypedNumber(*level_);
    if (!level) {
        statusBar()->showMessage("Type the level to cross into the field first", 5000);
        level_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const auto to = NextCrossing(trace->samples, plot_->SearchStart(forward), forward, *level);
    if (!to) {
        statusBar()->showMessage(
            Q("No further crossing of " + NumberText(*level) + " by " + trace->name), 5000);
        return false;
    }
    plot_->MoveCursor(false, *to);
    return true;
}

bool TracerWindow::ApplyTypedTickUnit() {
    if (!plot_->SetTickUnit(tick_->text().toStdString())) {
        statusBar()->showMessage(
            "A tick is 1, 10 or 100 of s, ms, us, ns, ps or fs: " + tick_->text(), 5000);
        tick_->setText(Q(plot_->TickUnit()));
        return false;
    }
    tick_->setText(Q(plot_->TickUnit()));
    WriteSetting(kTickSetting, plot_->TickUnit());
    return true;
}

void TracerWindow::SelectTrace(const std::string& name) {
    if (const int row = traces_->RowOf(name); row >= 0)
        list_->setCurrentIndex(traces_->index(row, 0));
}

bool TracerWindow::ExportCsv(const std::string& path) {
    return ExportText(path, "CSV",
                      [](const std::vector<const Trace*>& traces, ExportWriter& out,
                         const ExportPieces& pieces) { WriteCsv(traces, out, pieces); });
}

bool TracerWindow::ExportVcd(const std::string& path) {
    const std::string timescale = plot_->TickUnit();
    return ExportText(
        path, "VCD",
        [timescale](const std::vector<const Trace*>& traces, ExportWriter& out,
                    const ExportPieces& pieces) { WriteVcd(traces, timescale, out, pieces); });
}

bool TracerWindow::ExportText(const std::string& path, const std::string& kind,
                              const TextWriter& write) {
    const auto traces = CheckedTracePointers();
    if (traces.empty()) {
        Message("No trace is checked");
        return false;
    }
    if (RefusedTarget(path)) return false;
    // Written on a thread of its own, as the command line writes it: a reload waits for the
    // export's end (Reload).
    std::string failure;
    const bool cancelled = RunWithProgress(
        "exportProgress", "Export " + kind, "Exporting " + kind + " to " + path,
        [&](const WorkProgress& tell) {
            ExportPieces cut;
            cut.progress = [&tell](std::size_t done, std::size_t count) {
                if (exportPieceWritten) exportPieceWritten(done);
                return tell(done, count);
            };
            try {
                std::ostringstream none;  // the window never writes the standard output
                failure = WriteExport(path, file_, ShownIdentity(), none,
                                      [&](ExportWriter& out) { write(traces, out, cut); });
            } catch (const std::exception& e) {
                failure = std::string("Failed to write ") + path + ": " + e.what();
            }
        });
    if (!failure.empty() && cancelled) {
        statusBar()->showMessage(Q("Export cancelled: " + path + " is as it was"), 5000);
        return false;
    }
    if (!failure.empty()) {
        Message(failure);
        return false;
    }
    Exported(path);
    return true;
}

bool TracerWindow::RunWithProgress(const char* name, const std::string& title,
                                   const std::string& text,
                                   const std::function<void(const WorkProgress&)>& work) {
    std::atomic<std::uint64_t> done{0}, count{1};
    std::atomic<bool> cancelled{false};
    const WorkProgress tell = [&](std::uint64_t now, std::uint64_t of) {
        count.store(of);
        done.store(now);
        return !cancelled.load();
    };
    const bool wasActive = isActiveWindow();
    QProgressDialog progress(Q(text), "Cancel", 0, kProgressSteps, this);
    progress.setObjectName(name);
    progress.setWindowTitle(Q(title));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled.store(true); });
    QEventLoop loop;
    QTimer tick;
    connect(&tick, &QTimer::timeout, &progress, [&] {
        const std::uint64_t of = std::max<std::uint64_t>(1, count.load());
        progress.setValue(static_cast<int>(std::min(done.load(), of) * kProgressSteps / of));
    });
    tick.start(kProgressTickMs);
    busy_ = true;
    std::thread worker([&] {
        work(tell);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    busy_ = false;
    tick.stop();
    // Hidden, not closed: a close would count as its Cancel. The keys go back to the window, as
    // they came from it, or from the box that took them (a window shown just before its first
    // read becomes active meanwhile; the box, shown once the read takes long, takes that over).
    const bool hadKeys = wasActive || isActiveWindow() || QApplication::activeWindow() == &progress;
    progress.hide();
    if (hadKeys) activateWindow();
    return cancelled.load();
}

bool TracerWindow::WriteBytes(const std::string& path, std::string_view bytes) {
    std::ostringstream none;
    const std::string failure = WriteExport(path, file_, ShownIdentity(), none,
                                            [bytes](ExportWriter& out) { out.Put(bytes); });
    if (!failure.empty()) Message(failure);
    return failure.empty();
}

void TracerWindow::Exported(const std::string& path) {
    // After a reload that failed, what was written came from the traces read before, which the
    // file no longer holds: the note stays in sight.
    statusBar()->showMessage(
        reloadFailure_.empty()
            ? Q("Exported " + path)
            : Q("Exported " + path +
                " from the traces read before (cannot reload: " + reloadFailure_ + ")"),
        reloadFailure_.empty() ? 5000 : 0);
}

std::optional<FileIdentity> TracerWindow::ShownIdentity() const {
    return shown_ ? identity_ : IdentityOf(file_);
}

bool TracerWindow::RefusedTarget(const std::string& path) {
    if (IsTheTraceFile(path, file_, ShownIdentity())) {
        Message(path + " is the trace file shown: it is not written over");
        return true;
    }
    if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
        Message(path + " is " + kind +
                ": the window writes regular files only (the command line "
                "tracer --csv or --vcd writes into a FIFO or device)");
        return true;
    }
    return false;
}

bool TracerWindow::ExportPicture(const std::string& path) {
    if (RefusedTarget(path)) return false;
    const QString suffix = QFileInfo(Q(path)).suffix().toLower();
    const int width = std::max(plot_->width(), 640), height = std::max(plot_->height(), 400);
    // Drawn into memory first (a picture is small), then written as every export is.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool drawn = false;
    if (suffix == "png") {
        drawn = plot_->Picture(width, height).save(&bytes, "PNG");
    } else if (suffix == "pdf" || suffix == "svg") {
        std::unique_ptr<QPaintDevice> device;
        if (suffix == "pdf") {
            auto pdf = std::make_unique<QPdfWriter>(&bytes);
            pdf->setResolution(72);
            pdf->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
            pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf->setTitle(Q(file_));
            device = std::move(pdf);
        } else {
            auto svg = std::make_unique<QSvgGenerator>();
            svg->setOutputDevice(&bytes);
            svg->setSize(QSize(width, height));
            svg->setViewBox(QRect(0, 0, width, height));
            svg->setTitle(Q(file_));
            device = std::move(svg);
        }
        drawn = plot_->Render(*device, width, height);
    } else {
        Message("Pictures are written as .png, .svg or .pdf: " + path);
        return false;
    }
    const QByteArray& written = bytes.data();
    if (!drawn) {
        Message("Cannot draw the picture " + path);
        return false;
    }
    if (!WriteBytes(
            path, std::string_view(written.constData(), static_cast<std::size_t>(written.size()))))
        return false;
    Exported(path);
    return true;
}

bool TracerWindow::RenderPage(QPainter& painter) {
    // A plot taller than the page is drawn as tall as it needs and scaled to fit.
    const QPaintDevice& page = *painter.device();
    const double fit = std::min(1.0, static_cast<double>(page.height()) / plot_->NeededHeight());
    const int width = static_cast<int>(page.width() / fit);
    const int height = static_cast<int>(page.height() / fit);
    return plot_->Render(painter, width, height, fit);
}

bool TracerWindow::Print() {
    // The designer's printer choice: a printer, or the PDF-file entry, which asks for the file.
    TPrinterSetupForm setup(this);
    setup.setWindowTitle("Print");
    setup.SetChoices(ui::PrinterChoices(), ui::CurrentPrinter(), ui::CurrentPageLayout());
    if (ui::Dialogs().ExecModal(setup) != QDialog::Accepted) return false;
    ui::SetCurrentPrinter(setup.ChosenPrinter());
    ui::CurrentPageLayout() = setup.ChosenLayout(ui::CurrentPageLayout());
    auto session = ui::PrintSession::ForCurrentPrinter();
    if (!session) return false;
    const std::string title =
        file_.empty() ? "Tracer" : QFileInfo(Q(file_)).fileName().toStdString();
    // The page is laid out as a picture of its size is, at the resolution the plot is drawn in.
    const int resolution = QPicture().logicalDpiY();
    if (const std::string pdfPath = session->PdfFile(); !pdfPath.empty()) {
        // The document is made in memory and written as an export is: never over the trace
        // shown, never into a FIFO or device, and put in place only once all of it is on the
        // disk, so that a failed print leaves the file as it was and says why.
        if (RefusedTarget(pdfPath)) return false;
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        bool printed = false;
        {
            QPdfWriter pdf(&bytes);
            pdf.setPageLayout(ui::CurrentPageLayout());
            pdf.setResolution(resolution);
            pdf.setTitle(Q(title));
            QPainter painter;
            printed = painter.begin(&pdf) && RenderPage(painter);
            if (painter.isActive()) printed = painter.end() && printed;
        }
        if (!printed) {
            Message("Printing failed: " + title);
            return false;
        }
        const QByteArray& written = bytes.data();
        if (!WriteBytes(pdfPath, std::string_view(written.constData(),
                                                  static_cast<std::size_t>(written.size()))))
            return false;
        statusBar()->showMessage(Q("Printed to " + pdfPath), 5000);
        return true;
    }
    // Printers come and go while the window is open: one gone since it was chosen prints
    // nothing, rather than a page somewhere else.
    const std::vector<std::string> installed = ui::Printers().PrinterNames();
    if (std::find(installed.begin(), installed.end(), session->PrinterName()) == installed.end()) {
        Message("The printer " + session->PrinterName() +
                " is not available: nothing was printed.");
        return false;
    }
    session->SetResolution(resolution);
    QPainter* painter = session->BeginDocument(title);
    if (!painter) {
        Message(session->NotStartedReason());
        return false;
    }
    if (!RenderPage(*painter)) {
        session->AbortDocument();
        Message("Printing failed: " + title);
        return false;
    }
    session->EndDocument();
    statusBar()->showMessage("Printed", 5000);
    return true;
}

std::vector<std::string> TracerWindow::RecentFiles() const {
    std::string value;
    util::ReadRegistryValue(kRecentSetting, value);
    std::vector<std::string> files;
    std::istringstream lines(value);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

void TracerWindow::ShowChecked(bool fitAll) {
    plot_->SetTraces(traces_->Checked(), fitAll);
    UpdateCursorTexts();
    if (shown_) RememberView(WithAbsent(traces_->View(kMostRememberedTraces), absent_));
}

void TracerWindow::RememberView(const TraceView& view) {
    std::string views;
    util::ReadRegistryValue(kViewsSetting, views);
    const std::string absolute = QFileInfo(Q(file_)).absoluteFilePath().toStdString();
    WriteSetting(kViewsSetting, tracer::RememberView(views, absolute, view, kRecentCount));
}

void TracerWindow::UpdateCursorTexts() {
    const auto a = plot_->CursorA();
    const QString text = plot_->CursorText();
    cursorLabel_->setText(text.isEmpty() ? QString("Click: cursor A, Shift+click: cursor B")
                                         : text);
    const Trace* trace = model_->CurrentTrace();
    if (!trace || !a) return;
    if (const auto row = SampleAt(trace->samples, *a)) {
        const QModelIndex index = model_->index(static_cast<int>(*row), 0);
        table_->selectRow(index.row());
        table_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    } else {
        table_->clearSelection();
    }
}

void TracerWindow::FileChanged() {
    if (file_.empty()) return;
    // The folder changes with every file in it; only a change of this file counts.
    if (FileStamp(file_) == loadedStamp_) {
        Watch();
        return;
    }
    retriesLeft_ = kRetries;
    reloadTimer_.start(kRetryMs);
}

void TracerWindow::Watch() {
    // A file replaced by a rename is a new file, which the watcher no longer follows; the folder
    // tells when it appears.
    const QString file = Q(file_);
    const QString folder = QFileInfo(file).absolutePath();
    if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
}

void TracerWindow::RememberRecent(const std::string& path) {
    const std::string absolute = QFileInfo(Q(path)).absoluteFilePath().toStdString();
    std::vector<std::string> files = RecentFiles();
    files.erase(std::remove(files.begin(), files.end(), absolute), files.end());
    files.insert(files.begin(), absolute);
    if (files.size() > kRecentCount) files.resize(kRecentCount);
    std::string value;
    for (const std::string& file : files) value += file + '\n';
    WriteSetting(kRecentSetting, value);
    FillRecentMenu();
}

void TracerWindow::WriteSetting(const std::string& path, const std::string& value) {
    if (!util::WriteRegistryValue(path, value, true))
        statusBar()->showMessage(Q(util::RegistryWriteFailureText(path)));
}

void TracerWindow::FillRecentMenu() {
    recentMenu_->clear();
    for (const std::string& file : RecentFiles())
        recentMenu_->addAction(Q(file).replace('&', "&&"), this, [this, file] { OpenFile(file); });
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TracerWindow::Message(const std::string& text) {
    ui::Dialogs().ShowWarning("Tracer", OneLine(text));
}

std::vector<const Trace*> TracerWindow::CheckedTracePointers() const { return traces_->Checked(); }

std::string TracerWindow::AskSaveFile(const std::string& title, const std::string& filter,
                                      const std::string& suffix) {
    ui::FileDialogOptions options;
    options.title = title;
    options.filter = filter;
    options.defaultSuffix = suffix;
    if (!file_.empty()) options.initialDirectory = QFileInfo(Q(file_)).absolutePath().toStdString();
    return ui::Dialogs().SaveFile(options);
}

}  // namespace QN::tracer
