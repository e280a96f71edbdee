// Opening a project in the designer's window, as the user's File > Open does, against the size of
// the project. Projects of 100, 300 and 1,000 generated modules (20 elements each, as in the save
// benchmark) and the example project are each opened in the real main window, shown offscreen,
// in a child process of their own so that its memory is that open's alone. The child prints:
//   - the time from the call until the event loop is idle (pages, tabs, tree, palette laid out
//     and painted),
//   - the resident memory after the open, and how much the open added to it,
//   - the time of the first switch to a module page in the middle of the project, until idle.
// Each is run ORN_BENCH_ROUNDS times (3 by default); printed are the best and the median, and the
// ratios of the large projects to the example. `window_open --generate <folder> <modules>` writes
// a project to profile a child with (`window_open --open <folder>/big.orn M1`). ORN_BENCH_DIR sets the folder the projects are
// generated under (TMPDIR or /tmp by default). The load average is printed before and after.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "bench/generated_module.h"
#include "designer/project/orn_project.h"
#include "designer/ui/app/designer_application.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/project_commands.h"
#include "designer/ui/seams/ui_services.h"
#include "util/process.h"

namespace {

using namespace QN::Designer;
using Clock = std::chrono::steady_clock;
using QN::Bench::BaseFolder;
using QN::Bench::LoadAverage;
using QN::Bench::Median;
using QN::Bench::Rounds;

constexpr int kCells = 5;  // four elements each

// text followed by n ("M" + to_string trips a false -Wrestrict of g++ 12 at -O3).
std::string Numbered(std::string text, int n) {
    text += std::to_string(n);
    return text;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of the process so far, user and system.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024;
    return 0;
}

// Until nothing is left to do: posted events (layouts, paints) and zero-time timers.
void WaitIdle() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// No box is shown: questions are answered No and modal dialogs are not run.
class SilentDialogs : public QN::ui::IDialogs {
public:
    QN::ui::Answer Ask(const std::string&, QN::ui::Buttons) override { return QN::ui::Answer::No; }
    void ShowError(const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
    void ShowMessage(const std::string&, const std::string& text) override {
        std::printf("message: %s\n", text.c_str());
    }
    std::vector<std::string> OpenFiles(const QN::ui::FileDialogOptions&) override { return {}; }
    std::string SaveFile(const QN::ui::FileDialogOptions&) override { return {}; }
    std::string BrowseFolder(const std::string&, const std::string&) override { return {}; }
    int ExecModal(QDialog&) override { return 0; }
};

// The user's switch to the module's page, as the page control delivers it, until idle.
double SwitchTo(const std::string& module) {
    const auto start = Clock::now();
    MainForm->Pages().ActivateModulePage(module);
    MainForm->ModulePagesChanging(nullptr, 0);
    MainForm->ModulePagesChange(nullptr);
    WaitIdle();
    return Ms(Clock::now() - start);
}

// The child, in one of two ways:
//   --start: the program started on the project (opened before the window shows, as from the
//     command line), timed from the start of main() until the window is shown and idle;
//   --open: the window shown on a new project first, then File > Open of the project.
// Prints "ms cpu_ms resident_mb added_mb first_switch_ms" on its last line: cpu is the processor
// time the process spent over the same span (less dependent on the machine's load than the
// time); added is what the open added to the resident memory of the window without the project
// (0 for --start).
int OpenInWindow(int argc, char** argv, Clock::time_point mainStarted) {
    const bool start = std::string(argv[1]) == "--start";
    const std::string file = argv[2], module = argv[3];
    QN::ui::UiServices services;
    services.dialogs = std::make_unique<SilentDialogs>();
    QN::ui::InstallServices(std::move(services));
    DesignerApplication app(argc, argv);
    double before = 0, cpuBefore = 0;
    Clock::time_point from = mainStarted;
    if (start) {
        QN::ui::CreateForms({argv[0], argv[2]});
    } else {
        QN::ui::CreateForms({});
    }
    MainForm->resize(1280, 900);
    MainForm->show();
    WaitIdle();
    if (!start) {
        before = StatusMb("VmRSS");
        cpuBefore = CpuMs();
        from = Clock::now();
        MainForm->Project().OpenProject(file);
        WaitIdle();
    }
    const double time = Ms(Clock::now() - from);
    const double cpu = CpuMs() - cpuBefore;
    const double after = StatusMb("VmRSS");
    const double firstSwitch = SwitchTo(module);
    std::printf("%.2f %.2f %.2f %.2f %.2f\n", time, cpu, after, start ? 0.0 : after - before,
                firstSwitch);
    std::fflush(stdout);
    QN::ui::DestroyForms();
    return 0;
}

void Generate(const std::string& folder, int modules) {
    std::filesystem::create_directories(folder);
    Bench::GenerateProject(folder, modules, kCells);
    GetProject() = Project();
}

struct Figures {
    std::vector<double> open, cpu, rss, added, firstSwitch;
};

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

bool Measure(const char* self, const char* mode, const std::string& file, const std::string& module,
             int rounds, Figures& figures) {
    for (int round = 0; round < rounds; ++round) {
        const auto child =
            QN::util::RunToEnd({self, mode, file, module}, "", nullptr, std::chrono::minutes(5));
        std::string last = child.output;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        double open = 0, cpu = 0, rss = 0, added = 0, firstSwitch = 0;
        if (!child.exitCode || *child.exitCode != 0 ||
            std::sscanf(last.c_str(), "%lf %lf %lf %lf %lf", &open, &cpu, &rss, &added,
                        &firstSwitch) != 5) {
            std::printf("  the child failed: %s\n", child.output.c_str());
            return false;
        }
        figures.open.push_back(open);
        figures.rss.push_back(rss);
        figures.added.push_back(added);
        figures.firstSwitch.push_back(firstSwitch);
        figures.cpu.push_back(cpu);
    }
    return true;
}

struct Row {
    std::string label, file, module;
    int modules;
};

// One table of the rows in one mode, with the ratios of each project to the first (the example).
bool Table(const char* self, const char* mode, const char* title, const std::vector<Row>& rows,
           int rounds) {
    std::printf("\n%s (%s, offscreen, %d rounds each: best / median)\n", title, mode, rounds);
    std::printf("%-12s %17s %17s %17s %17s %17s\n", "modules", "time (ms)", "cpu (ms)",
                "resident (MB)", "added (MB)", "1st switch (ms)");
    std::vector<Figures> all;
    for (const Row& row : rows) {
        Figures f;
        if (!Measure(self, mode, row.file, row.module, rounds, f)) return false;
        std::printf("%-12s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n",
                    row.label.c_str(), Best(f.open), Median(f.open), Best(f.cpu), Median(f.cpu),
                    Best(f.rss), Median(f.rss), Best(f.added), Median(f.added), Best(f.firstSwitch),
                    Median(f.firstSwitch));
        all.push_back(f);
    }
    std::printf(
        "ratio to the example (median / best; aim at 1,000 modules: time at most 5, resident "
        "at most 2.5), and the time per module over the row before:\n");
    for (std::size_t k = 1; k < rows.size(); ++k) {
        std::printf("%-12s time %5.2f / %5.2f   cpu %5.2f / %5.2f   resident %5.2f",
                    rows[k].label.c_str(), Median(all[k].open) / Median(all[0].open),
                    Best(all[k].open) / Best(all[0].open), Median(all[k].cpu) / Median(all[0].cpu),
                    Best(all[k].cpu) / Best(all[0].cpu), Median(all[k].rss) / Median(all[0].rss));
        if (k >= 2)
            std::printf("   %.3f ms per module", (Median(all[k].open) - Median(all[k - 1].open)) /
                                                     (rows[k].modules - rows[k - 1].modules));
        std::printf("\n");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point mainStarted = Clock::now();
    if (argc == 4 && (std::string(argv[1]) == "--start" || std::string(argv[1]) == "--open"))
        return OpenInWindow(argc, argv, mainStarted);
    // A project to profile a child with: --generate <folder> <modules>.
    if (argc == 4 && std::string(argv[1]) == "--generate") {
        Generate(argv[2], std::atoi(argv[3]));
        return 0;
    }

    const int rounds = Rounds(3);
    std::string base = BaseFolder() + "/orn-window-open-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // The children inherit these: no display, and settings of their own.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("ORN_SETTINGS_DIR", (base + "/settings").c_str(), 1);
    std::filesystem::create_directories(base + "/settings");
    std::printf("load average before: %s\n", LoadAverage().c_str());

    int status = 0;
    try {
        std::vector<Row> rows;
        std::filesystem::copy(ORN_EXAMPLE_SOURCE, base + "/example");
        rows.push_back({"2 (example)", base + "/example/demo.orn", "Counter", 2});
        for (int modules : {100, 300, 1000}) {
            const std::string folder = Numbered(base + "/p", modules);
            Generate(folder, modules);
            rows.push_back(
                {Numbered("", modules), folder + "/big.orn", Numbered("M", modules / 2), modules});
        }
        const bool startOk =
            Table(argv[0], "--start",
                  "the program started on the project, until the window is idle", rows, rounds);
        const bool openOk = Table(
            argv[0], "--open", "File > Open in the shown window, until it is idle", rows, rounds);
        if (!startOk || !openOk) status = 1;
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        status = 1;
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    std::filesystem::remove_all(base);
    return status;
}
