// The trace viewer on a large file: 20 traces of 500,000 samples (10 million). It measures what a
// user waits for: opening the file until the window has shown it (in a child process of its own,
// so that its peak memory is the viewer's alone), and a redraw after each zoom or pan step at
// 1920 pixels wide with all 20 traces plotted, at every zoom level from the whole run down to a
// few hundred ticks. The same reduced points are also drawn by Qt Charts, the other packaged
// plotting library, for comparison. `tracer_view --redraws LEVEL ROUNDS` only redraws, at one
// zoom level, for a profiler. Last, files of many traces (up to 100,000 empty ones, and 1,000 of
// 10,000 samples) opened in the window against `tracer --dump` of the same file; `tracer_view
// --many` runs that part alone, `tracer_view --open-many FILE` one open, for a profiler. Then the
// window's Export CSV of the large file against `tracer --csv` of it, time and peak memory, each
// in a process of its own (`tracer_view --exports` alone).

#include "bench/trace_file.h"
#include "tools/tracer/core/step_reduction.h"
#include "tools/tracer/window/trace_plot.h"
#include "tools/tracer/window/tracer_window.h"
#include "util/process.h"
#include "util/trace_reader.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef ORN_TRACER_PROGRAM
#define ORN_TRACER_PROGRAM "tracer"  // a build without the command: the one on the PATH
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTraces = 20;
constexpr int kSamples = 500000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The big file, gone with the object.
class BenchFile : public QN::Bench::TraceFile {
public:
    BenchFile() : TraceFile("/tmp", kTraces, kSamples) {}
};

// All traces of the set plotted at 1920 x 1080 over their whole time, shown.
void ShowAll(QN::tracer::TracePlot& plot, const std::vector<const QN::tracer::Trace*>& all) {
    plot.resize(1920, 1080);
    plot.show();
    plot.SetTraces(all);
    plot.FitAll();
    QApplication::processEvents();
}

// The child: opens the file in the window and lets it show; prints the time and peak memory.
int OpenAndShow(int argc, char** argv, const std::string& file) {
    QApplication app(argc, argv);
    QN::tracer::TracerWindow window;
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    const double before = PeakMb();
    const auto start = Clock::now();
    const bool opened = window.OpenFile(file);  // all 20 traces checked and plotted
    window.grab();                              // the first picture on the screen
    const double ms = Ms(Clock::now() - start);
    if (!opened || window.CheckedTraces().size() != static_cast<std::size_t>(kTraces)) return 1;
    std::printf("%.1f %.1f %.1f\n", ms, PeakMb(), before);
    return 0;
}

struct Figures {
    double best;
    double median;
    double worst;
};

Figures Summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

// The child of the many-traces case: opens the file in the window and lets it show its first
// frame, then presses End in the trace list until the last trace is current and shown; prints
// both times.
int OpenMany(int argc, char** argv, const std::string& file) {
    QApplication app(argc, argv);
    QN::tracer::TracerWindow window;
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    const auto start = Clock::now();
    const bool opened = window.OpenFile(file);
    window.grab();
    const double ms = Ms(Clock::now() - start);
    if (!opened) return 1;
    QTreeView& list = *window.TraceList();
    list.setFocus();
    const auto pressed = Clock::now();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&list, &end);
    window.grab();
    const double endMs = Ms(Clock::now() - pressed);
    if (list.currentIndex().row() != list.model()->rowCount() - 1) return 1;
    std::printf("%.1f %.1f\n", ms, endMs);
    return 0;
}

// The time of `tracer --dump FILE > /dev/null`, the least a look at every trace costs; negative
// when it failed.
double DumpMs(const std::string& file) {
    const auto start = Clock::now();
    const auto run = QN::util::RunToEnd(
        {"/bin/sh", "-c", "exec \"$0\" --dump \"$1\" > /dev/null", ORN_TRACER_PROGRAM, file}, "",
        nullptr, std::chrono::minutes(5));
    const double ms = Ms(Clock::now() - start);
    return run.exitCode && *run.exitCode == 0 ? ms : -1;
}

// The medians of a child's printed times over runs (the open, then End in the list); negative when
// a child failed.
std::pair<double, double> MedianOpenMs(const char* program, const std::string& file, int runs) {
    std::vector<double> times, ends;
    for (int run = 0; run < runs; ++run) {
        const auto child = QN::util::RunToEnd({program, "--open-many", file}, "", nullptr,
                                              std::chrono::minutes(5));
        std::string last = child.output;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        double ms = 0, endMs = 0;
        if (!child.exitCode || *child.exitCode != 0 ||
            std::sscanf(last.c_str(), "%lf %lf", &ms, &endMs) != 2) {
            std::printf("  the child failed: %s\n", child.output.c_str());
            return {-1, -1};
        }
        times.push_back(ms);
        ends.push_back(endMs);
    }
    return {Summary(times).median, Summary(ends).median};
}

// Files of many traces: the window's open until its first frame against `tracer --dump` of the
// same file to /dev/null, at sizes a factor apart, so that a cost growing faster than the number
// of traces shows in the ratio between rows. Goal: within 2 x of the dump.
void ManyTraces(const char* program) {
    struct Case {
        int traces;
        int samples;
    };
    const Case cases[] = {{25000, 0},   {50000, 0},   {100000, 0},
                          {1000000, 0}, {500, 10000}, {1000, 10000}};
    std::printf(
        "\nMany traces: open in the window until the first frame vs tracer --dump to "
        "/dev/null (medians of 3, ms)\n");
    std::printf("%-8s %-8s %10s %10s %7s %-17s %s\n", "traces", "samples", "window", "dump",
                "ratio", "goal: within 2 x", "End in the list");
    for (const Case& c : cases) {
        const QN::Bench::TraceFile file("/tmp", c.traces, c.samples);
        if (file.Path().empty()) continue;
        std::vector<double> dumps;
        for (int run = 0; run < 3; ++run) dumps.push_back(DumpMs(file.Path()));
        const double dump = Summary(dumps).median;
        const auto [open, end] = MedianOpenMs(program, file.Path(), 3);
        std::printf("%-8d %-8d %10.0f %10.0f %7.2f %-17s %.1f\n", c.traces, c.samples, open, dump,
                    open / dump, open > 0 && dump > 0 && open <= 2 * dump ? "met" : "not met", end);
    }
}

// The child of the export case: opens the file in the window (all its traces checked) and
// exports them as CSV from it; prints the export's time, the process' peak memory and that before
// the export.
int WindowExport(int argc, char** argv, const std::string& file, const std::string& out) {
    QApplication app(argc, argv);
    QN::tracer::TracerWindow window;
    window.resize(1920, 1080);
    window.show();
    if (!window.OpenFile(file)) return 1;
    QApplication::processEvents();
    const double before = PeakMb();
    const auto start = Clock::now();
    if (!window.ExportCsv(out)) return 1;
    std::printf("%.1f %.1f %.1f\n", Ms(Clock::now() - start), PeakMb(), before);
    return 0;
}

// `tracer --csv OUT FILE` in a child: its time (ms) and peak memory (MB); negative when it
// failed.
std::pair<double, double> CommandExport(const std::string& file, const std::string& out) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(ORN_TRACER_PROGRAM, ORN_TRACER_PROGRAM, "--csv", out.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {-1, -1};
    return {Ms(Clock::now() - start), usage.ru_maxrss / 1024.0};
}

// The window's Export CSV of the large file against the command line's: the window writes as the
// command does, so its memory is the command's plus what the window holds anyway (the traces'
// plot levels, Qt). Medians of 3.
void Exports(const char* program, const std::string& file) {
    const std::string out = file + ".csv";
    std::vector<double> windowMs, windowPeak, windowBefore, commandMs, commandPeak;
    for (int run = 0; run < 3; ++run) {
        const auto child = QN::util::RunToEnd({program, "--window-export", file, out}, "", nullptr,
                                              std::chrono::minutes(10));
        std::string last = child.output;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        double ms = 0, peak = 0, before = 0;
        if (!child.exitCode || *child.exitCode != 0 ||
            std::sscanf(last.c_str(), "%lf %lf %lf", &ms, &peak, &before) != 3) {
            std::printf("  the window's export failed: %s\n", child.output.c_str());
            return;
        }
        windowMs.push_back(ms);
        windowPeak.push_back(peak);
        windowBefore.push_back(before);
        const auto [commandTime, commandMb] = CommandExport(file, out);
        if (commandTime < 0) {
            std::printf("  tracer --csv failed\n");
            return;
        }
        commandMs.push_back(commandTime);
        commandPeak.push_back(commandMb);
    }
    std::remove(out.c_str());
    const double wMs = Summary(windowMs).median, cMs = Summary(commandMs).median;
    const double wPeak = Summary(windowPeak).worst, cPeak = Summary(commandPeak).worst;
    std::printf("\nExport CSV of the large file: window against tracer --csv (medians of 3)\n");
    std::printf("  window: %.0f ms, peak %.0f MB (%.0f MB before the export)\n", wMs, wPeak,
                Summary(windowBefore).worst);
    std::printf("  tracer --csv: %.0f ms (the program's start and read included), peak %.0f MB\n",
                cMs, cPeak);
    std::printf("  the export's own memory in the window: %.0f MB\n",
                wPeak - Summary(windowBefore).worst);
}

// Other work on the machine slows every figure here; the load says how much there was.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0;
    in >> one >> five;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (1 min), %.1f (5 min)", one, five);
    return text;
}

// Where the view starts at the step-th of 12 steps with the given span: pan steps across the run,
// and where the span is the whole run, steps of a few pixels (every step shows another range).
double PanStep(double first, double last, double span, int step) {
    return first + (last - first - span) * step / 12.0 + span * (step % 2) / 1000.0;
}

void Redraws(const QN::tracer::TraceSet& set) {
    std::vector<const QN::tracer::Trace*> all;
    for (const auto& trace : set.traces) all.push_back(&trace);
    QN::tracer::TracePlot plot;
    ShowAll(plot, all);
    const auto [first, last] = set.TimeSpan();
    std::printf("\nRedraw after a zoom or pan step, 1920 x 1080, %d traces plotted (ms):\n",
                kTraces);
    std::printf("%-14s %11s %11s %9s %9s %10s %11s %12s\n", "span (ticks)", "reduce best",
                "reduce med", "QCP best", "QCP med", "QCP worst", "Charts med", "Charts worst");

    QChartView chartView;
    chartView.resize(1920, 1080);
    auto* chart = new QChart;
    chart->legend()->hide();
    std::vector<QLineSeries*> series;
    for (int k = 0; k < kTraces; ++k) {
        auto* s = new QLineSeries;
        chart->addSeries(s);
        series.push_back(s);
    }
    chart->createDefaultAxes();
    chartView.setChart(chart);
    chartView.show();
    QPixmap canvas(1920, 1080);
    double slowest = 0;

    for (double span = last - first; span >= 200; span /= 8) {
        std::vector<double> reduce, ours, charts;
        std::vector<QN::tracer::StepColumns> lines;
        // Each kind of step in a row of its own, as a user's steps come: the reduction alone,
        // then the reduction and redraw, three times across the run; then Qt Charts.
        for (int step = 0; step < 36; ++step) {
            const double from = PanStep(first, last, span, step % 12);
            const auto reduceStart = Clock::now();
            std::size_t reduced = 0;
            QN::tracer::ReduceColumnsOfEach(all, {from, from + span, 1800}, lines);
            for (const auto& line : lines) reduced += line.columns.size() + line.held.has_value();
            reduce.push_back(Ms(Clock::now() - reduceStart));
            if (reduced == 0) std::printf("nothing to draw\n");
        }
        for (int step = 0; step < 36; ++step) {
            const double from = PanStep(first, last, span, step % 12);
            const auto start = Clock::now();
            plot.SetRange(from, from + span);  // reduces and replots
            ours.push_back(Ms(Clock::now() - start));
        }
        for (int step = 0; step < 12; ++step) {
            const double from = PanStep(first, last, span, step);
            const auto chartStart = Clock::now();
            for (int k = 0; k < kTraces; ++k) {
                const auto points =
                    QN::tracer::ReduceSteps(set.traces[k], {from, from + span, 1800});
                QList<QPointF> list;
                list.reserve(static_cast<qsizetype>(points.size()));
                for (const auto& p : points) list.append(QPointF(p.time, p.value));
                series[k]->replace(list);
            }
            chart->axes(Qt::Horizontal).front()->setRange(from, from + span);
            chart->axes(Qt::Vertical).front()->setRange(-100, 1000);
            static_cast<QWidget&>(chartView).render(&canvas);
            charts.push_back(Ms(Clock::now() - chartStart));
        }
        const Figures r = Summary(reduce), a = Summary(ours), b = Summary(charts);
        std::printf("%-14.0f %11.2f %11.2f %9.2f %9.2f %10.2f %11.2f %12.2f\n", span, r.best,
                    r.median, a.best, a.median, a.worst, b.median, b.worst);
        slowest = std::max(slowest, a.median);
    }
    std::printf(
        "Goal: a redraw in under 16 ms at every zoom level; the slowest level's median: "
        "%.1f ms (%s)\n",
        slowest, slowest < 16 ? "met" : "not met");
}

// For a profiler: only the redraws at one zoom level (0 the whole run, each level 8 times
// narrower), `rounds` of them, and the time of each on stdout. Run it with 0 rounds as well to
// take off what the file's writing and reading cost.
int RedrawsOnly(int argc, char** argv, int level, int rounds) {
    QApplication app(argc, argv);
    QN::tracer::TraceSet set;
    {
        const BenchFile file;
        if (file.Path().empty()) return 1;
        set = QN::tracer::LoadTraceSet(file.Path());
    }
    std::vector<const QN::tracer::Trace*> all;
    for (const auto& trace : set.traces) all.push_back(&trace);
    QN::tracer::TracePlot plot;
    ShowAll(plot, all);
    const auto [first, last] = set.TimeSpan();
    const double span = (last - first) / std::pow(8.0, level);
    std::vector<double> times;
    for (int step = 0; step < rounds; ++step) {
        const double from = PanStep(first, last, span, step % 12);
        const auto start = Clock::now();
        plot.SetRange(from, from + span);
        times.push_back(Ms(Clock::now() - start));
    }
    if (!times.empty()) {
        const Figures f = Summary(times);
        std::printf("span %.0f: best %.2f ms, median %.2f ms, worst %.2f ms\n", span, f.best,
                    f.median, f.worst);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--open") return OpenAndShow(argc, argv, argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--open-many") return OpenMany(argc, argv, argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--many") {
        std::printf("Load average at the start: %s\n", LoadAverage().c_str());
        ManyTraces(argv[0]);
        std::printf("Load average at the end: %s\n", LoadAverage().c_str());
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--window-export")
        return WindowExport(argc, argv, argv[2], argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--exports") {
        const BenchFile bench;
        if (bench.Path().empty()) return 1;
        std::printf("Load average at the start: %s\n", LoadAverage().c_str());
        Exports(argv[0], bench.Path());
        std::printf("Load average at the end: %s\n", LoadAverage().c_str());
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--redraws")
        return RedrawsOnly(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));

    const BenchFile bench;
    if (bench.Path().empty()) return 1;
    const std::string& file = bench.Path();
    const double samplesMb = 12.0 * kTraces * kSamples / (1024 * 1024);
    std::printf("Trace viewer: %d traces of %d samples (%.0f MB of samples, 12 bytes each)\n",
                kTraces, kSamples, samplesMb);

    std::printf("Load average at the start: %s\n", LoadAverage().c_str());

    constexpr int kOpenRuns = 5;
    std::printf("Open and show in the window, in a process of its own (%d runs):\n", kOpenRuns);
    std::vector<double> opens, peaks;
    double window = 0;
    for (int run = 0; run < kOpenRuns; ++run) {
        const auto child =
            QN::util::RunToEnd({argv[0], "--open", file}, "", nullptr, std::chrono::minutes(2));
        double ms = 0, peak = 0, before = 0;
        // Qt may say things first; the figures are the last line.
        std::string last = child.output;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        if (!child.exitCode || *child.exitCode != 0 ||
            std::sscanf(last.c_str(), "%lf %lf %lf", &ms, &peak, &before) != 3) {
            std::printf("  the child failed: %s\n", child.output.c_str());
            continue;
        }
        opens.push_back(ms);
        peaks.push_back(peak);
        window = before;
    }
    if (!opens.empty()) {
        const Figures open = Summary(opens), peak = Summary(peaks);
        std::printf("  best %.0f ms, median %.0f ms, worst %.0f ms (goal: under 1 s, %s)\n",
                    open.best, open.median, open.worst, open.median < 1000 ? "met" : "not met");
        std::printf(
            "  peak memory at most %.0f MB (%.2f x the samples, goal: at most 2 x, %s), of which "
            "%.0f MB the window before the file\n",
            peak.worst, peak.worst / samplesMb, peak.worst <= 2 * samplesMb ? "met" : "not met",
            window);
    }

    {
        QApplication app(argc, argv);
        std::vector<double> reads, levels;
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            auto traces = QN::util::ReadTraceFile(file);
            const auto read = Clock::now();
            const QN::tracer::TraceSet set = QN::tracer::MakeTraceSet(std::move(traces));
            reads.push_back(Ms(read - start));
            levels.push_back(Ms(Clock::now() - read));
        }
        const Figures read = Summary(reads), level = Summary(levels);
        std::printf(
            "\nOf the opening, the trace reader alone: best %.0f ms, median %.0f ms; the min/max "
            "levels: best %.0f ms, median %.0f ms\n",
            read.best, read.median, level.best, level.median);
        Redraws(QN::tracer::LoadTraceSet(file));
    }
    ManyTraces(argv[0]);
    Exports(argv[0], file);
    std::printf("\nLoad average at the end: %s\n", LoadAverage().c_str());
    return 0;
}
