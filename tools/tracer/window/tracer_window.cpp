#include "tools/tracer/window/tracer_window.h"

#include "designer/ui/seams/ui_services.h"
#include "platform/atomic_file.h"
#include "tools/tracer/core/command_line.h"
#include "tools/tracer/core/exports.h"
#include "tools/tracer/core/number_text.h"
#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/window/sample_table_model.h"
#include "tools/tracer/window/trace_plot.h"
#include "util/registry.h"

#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <memory>
#include <sstream>

namespace QN::tracer {

namespace {

constexpr const char* kRecentSetting = "HKEY_CURRENT_USER\\SOFTWARE\\Quenor\\Tracer\\Recent";
constexpr std::size_t kRecentCount = 10;
constexpr std::size_t kCheckedAtOpen = 20;

enum Column { kName, kCount, kFirst, kLast, kLow, kHigh };

QString Q(const std::string& s) { return QString::fromStdString(s); }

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
      list_(new QTreeWidget),
      plot_(new TracePlot),
      table_(new QTableView),
      model_(new SampleTableModel(this)),
      cursorLabel_(new QLabel) {
    setObjectName("TracerWindow");
    setWindowTitle("Tracer");
    list_->setObjectName("traces");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"Trace", "Samples", "First", "Last", "Min", "Max"});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    main->setStretchFactor(1, 3);
    main->setSizes({440, 840});
    setCentralWidget(main);
    statusBar()->addPermanentWidget(cursorLabel_);
    resize(1280, 800);

    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!filling_ && column == kName) ShowChecked();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        model_->SetTrace(item ? set_.Find(item->text(kName).toStdString()) : nullptr);
        UpdateCursorTexts();
    });
    connect(plot_, &TracePlot::CursorsChanged, this, &TracerWindow::UpdateCursorTexts);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TracerWindow::FileChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TracerWindow::FileChanged);
    reloadTimer_.setSingleShot(true);
    connect(&reloadTimer_, &QTimer::timeout, this, &TracerWindow::Reload);
    BuildMenus();
    UpdateCursorTexts();
}

// The traces go with the members, before the child widgets that show them are taken down.
TracerWindow::~TracerWindow() {
    reloadTimer_.stop();
    model_->SetTrace(nullptr);
    plot_->SetTraces({});
}

void TracerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        ui::FileDialogOptions options;
        options.title = "Open Trace File";
        options.filter = "Trace files (*.trace;*.trc)|*.trace;*.trc|All files|*";
        const auto files = ui::Dialogs().OpenFiles(options);
        if (!files.empty()) OpenFile(files.front());
    });
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("recent");
    FillRecentMenu();
    file->addAction("&Reload", QKeySequence::Refresh, this, &TracerWindow::Reload);
    file->addSeparator();
    file->addAction("Export &CSV...", this, [this] {
        const std::string path = AskSaveFile("Export CSV", "CSV files (*.csv)|*.csv", "csv");
        if (!path.empty()) ExportCsv(path);
    });
    file->addAction("Export &VCD...", this, [this] {
        const std::string path = AskSaveFile("Export VCD", "VCD files (*.vcd)|*.vcd", "vcd");
        if (!path.empty()) ExportVcd(path);
    });
    file->addAction("Export &Picture...", this, [this] {
        const std::string path = AskSaveFile(
            "Export Picture",
            "PNG pictures (*.png)|*.png|SVG pictures (*.svg)|*.svg|PDF (*.pdf)|*.pdf", "png");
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
    view->addAction("Clear &Cursors", this, [this] {
        plot_->SetCursorA(std::nullopt);
        plot_->SetCursorB(std::nullopt);
    });
    for (QAction* action : {fit, in, out}) action->setShortcutContext(Qt::WindowShortcut);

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
}

bool TracerWindow::OpenFile(const std::string& path) {
    TraceSet fresh;
    const std::string stamp = FileStamp(path);
    try {
        fresh = LoadTraceSet(path);
    } catch (const std::exception& e) {
        Message(e.what());
        // Started on a test module's trace file before its first run: the run writes it later.
        if (!shown_) {
            file_ = path;
            loadedStamp_ = stamp;
            setWindowTitle("Tracer - " + Q(path));
            Watch();
        }
        return false;
    }
    Show(path, std::move(fresh), stamp);
    return true;
}

void TracerWindow::Show(const std::string& path, TraceSet traces, const std::string& stamp) {
    reloadTimer_.stop();
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    plot_->SetTraces({});
    // Cleared while the plot is empty, where a replot costs nothing.
    plot_->SetCursorA(std::nullopt);
    plot_->SetCursorB(std::nullopt);
    model_->SetTrace(nullptr);
    set_ = std::move(traces);
    file_ = path;
    loadedStamp_ = stamp;
    shown_ = true;
    setWindowTitle("Tracer - " + Q(path));
    FillList();
    if (set_.traces.size() <= kCheckedAtOpen) {
        filling_ = true;
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            list_->topLevelItem(i)->setCheckState(kName, Qt::Checked);
        filling_ = false;
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    ShowChecked(true);
    Watch();
    RememberRecent(path);
}

void TracerWindow::Reload() {
    if (file_.empty()) return;
    const std::string stamp = FileStamp(file_);
    TraceSet fresh;
    try {
        fresh = LoadTraceSet(file_);
    } catch (const std::exception& e) {
        // A test run rewrites the file while the watcher already reports it: cut short, empty or
        // briefly gone, it is most likely still being written.
        if (retriesLeft_-- > 0) {
            reloadTimer_.start(kRetryMs);
        } else {
            statusBar()->showMessage(Q("Cannot reload: " + OneLine(e.what())));
        }
        Watch();
        return;
    }
    retriesLeft_ = 0;
    if (!shown_) return Show(file_, std::move(fresh), stamp);
    const std::vector<std::string> checked = CheckedTraces();
    const QTreeWidgetItem* current = list_->currentItem();
    const std::string selected = current ? current->text(kName).toStdString() : "";
    plot_->SetTraces({});
    model_->SetTrace(nullptr);
    set_ = std::move(fresh);
    loadedStamp_ = stamp;
    FillList();
    filling_ = true;
    for (const std::string& name : checked) SetChecked(name, true);
    filling_ = false;
    if (!selected.empty()) SelectTrace(selected);
    // The plot keeps its range while it is emptied, so the traces come back drawn over it at once.
    ShowChecked();
    UpdateCursorTexts();
    statusBar()->showMessage("Reloaded", 3000);
    Watch();
}

std::vector<std::string> TracerWindow::CheckedTraces() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->checkState(kName) == Qt::Checked)
            names.push_back(item->text(kName).toStdString());
    }
    return names;
}

void TracerWindow::SetChecked(const std::string& name, bool checked) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->text(kName).toStdString() == name)
            item->setCheckState(kName, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TracerWindow::SelectTrace(const std::string& name) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->text(kName).toStdString() == name)
            list_->setCurrentItem(list_->topLevelItem(i));
}

bool TracerWindow::ExportCsv(const std::string& path) {
    const auto traces = CheckedTracePointers();
    if (traces.empty()) {
        Message("No trace is checked");
        return false;
    }
    if (!platform::WriteFileAtomically(path, CsvText(traces))) {
        Message("Cannot write " + path);
        return false;
    }
    statusBar()->showMessage(Q("Exported " + path), 5000);
    return true;
}

bool TracerWindow::ExportVcd(const std::string& path) {
    const auto traces = CheckedTracePointers();
    if (traces.empty()) {
        Message("No trace is checked");
        return false;
    }
    if (!platform::WriteFileAtomically(path, VcdText(traces, "1 ns"))) {
        Message("Cannot write " + path);
        return false;
    }
    statusBar()->showMessage(Q("Exported " + path), 5000);
    return true;
}

bool TracerWindow::ExportPicture(const std::string& path) {
    const QString suffix = QFileInfo(Q(path)).suffix().toLower();
    const int width = std::max(plot_->width(), 640), height = std::max(plot_->height(), 400);
    // Drawn into memory first, so that the file is written by the atomic writer like every other.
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
    if (!drawn || !platform::WriteFileAtomically(
                      path, std::string_view(written.constData(),
                                             static_cast<std::size_t>(written.size())))) {
        Message("Cannot write " + path);
        return false;
    }
    statusBar()->showMessage(Q("Exported " + path), 5000);
    return true;
}

bool TracerWindow::Print() {
    std::unique_ptr<QPrinter> printer = ui::Printers().NewPrinter();
    if (!printer) return false;
    // Laid out at a screen's size and scaled onto the page, so that text keeps its proportion at
    // the printer's resolution.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int width = 1200;
    const int height = std::max(1, width * page.height() / std::max(1, page.width()));
    if (!plot_->Render(*printer, width, height, static_cast<double>(page.width()) / width)) {
        Message("Cannot print");
        return false;
    }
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

void TracerWindow::FillList() {
    filling_ = true;
    list_->clear();
    for (const Trace& trace : set_.traces) {
        const TraceSummary summary = Summarize(trace);
        auto* item = new QTreeWidgetItem(list_);
        item->setText(kName, Q(trace.name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kName, Qt::Unchecked);
        item->setText(kCount, QString::number(summary.count));
        if (summary.count > 0) {
            item->setText(kFirst, QString::number(summary.firstTime));
            item->setText(kLast, QString::number(summary.lastTime));
        }
        if (summary.values.Valid()) {
            item->setText(kLow, QString::number(summary.values.low, 'g', 6));
            item->setText(kHigh, QString::number(summary.values.high, 'g', 6));
        }
        for (int column : {kCount, kFirst, kLast, kLow, kHigh})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    filling_ = false;
}

void TracerWindow::ShowChecked(bool fitAll) {
    plot_->SetTraces(CheckedTracePointers(), fitAll);
    UpdateCursorTexts();
}

void TracerWindow::UpdateCursorTexts() {
    const auto a = plot_->CursorA(), b = plot_->CursorB();
    QString text;
    if (a) text += "A: " + Q(NumberText(*a));
    if (b) text += QString(text.isEmpty() ? "" : "   ") + "B: " + Q(NumberText(*b));
    if (a && b) text += "   B - A: " + Q(NumberText(*b - *a));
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
    util::WriteRegistryValue(kRecentSetting, value, true);
    FillRecentMenu();
}

void TracerWindow::FillRecentMenu() {
    recentMenu_->clear();
    for (const std::string& file : RecentFiles())
        recentMenu_->addAction(Q(file), this, [this, file] { OpenFile(file); });
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TracerWindow::Message(const std::string& text) {
    ui::Dialogs().ShowMessage("Tracer", OneLine(text));
}

std::vector<const Trace*> TracerWindow::CheckedTracePointers() const {
    std::vector<const Trace*> traces;
    for (const std::string& name : CheckedTraces())
        if (const Trace* trace = set_.Find(name)) traces.push_back(trace);
    return traces;
}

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
