// The module editor's costs on every frame: drawing a large diagram into the cached picture,
// and finding what lies under the mouse (the status-bar lookup on every move, and the 8 x 8 click
// square), on a module of 2,000 elements on a page of 3 x 3 units; and what a click and a drag's
// release cost on a wired module of 300 and 600 instances, through the editor as the window
// drives it, with the edit history the window keeps.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <random>

#include "bench/generated_module.h"
#include "bench/wired_module.h"
#include "designer/project/orn_project.h"
#include "designer/ui/widgets/module_view.h"

namespace {

using namespace QN::Designer;
using Bench::Grip;
using Bench::QuietHost;
using Bench::WiredModule;

constexpr int kCells = 400;  // five elements each
constexpr int kPageWidth = 3 * 1500;
constexpr int kPageHeight = 3 * 1125;

// 400 cells of 224 x 160, 20 in a row (bench/generated_module.h).
Module& BuildModule() {
    Project& project = GetProject();
    Bench::AddSubModule(project);
    Module& m = project.AddModule("big");
    m.pageWidth = 3;
    m.pageHeight = 3;
    for (int i = 0; i < kCells; ++i) Bench::AddCell(m, i, (i % 20) * 224, (i / 20) * 160);
    Bench::JoinNets(m);
    return m;
}

Module& TheModule() {
    static Module& m = BuildModule();
    return m;
}

void DrawInto(QImage& image, const QRect& r, double zoom = 1.0) {
    DrawModulePicture(image, r, &TheModule(), ViewTransform(1.0, &IdentityMatrix), 16, zoom);
}

// A picture of r's size, written once before the timing: a fresh picture's first writes take
// a page fault per 4 KB (some 15,000 for the whole page), which under load cost far more than
// the redraw itself, and each of the library's runs makes its picture anew, a run of few
// iterations counting them nearly whole.
QImage Picture(const QRect& r) {
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A full redraw of the cached picture of a 1920 x 1080 view part (what the editor holds).
void BM_RedrawVisiblePart(benchmark::State& state) {
    const QRect r(0, 0, 1920, 1080);
    QImage image = Picture(r);
    for (auto _ : state) DrawInto(image, r);
    state.counters["elements"] = 5 * kCells;
}
BENCHMARK(BM_RedrawVisiblePart)->Unit(benchmark::kMillisecond);

// The whole 4500 x 3375 page: every element drawn and visible.
void BM_RedrawWholePage(benchmark::State& state) {
    const QRect r(0, 0, kPageWidth, kPageHeight);
    QImage image = Picture(r);
    for (auto _ : state) DrawInto(image, r);
}
BENCHMARK(BM_RedrawWholePage)->Unit(benchmark::kMillisecond);

// The whole page zoomed out to 25%, 1125 x 844 pixels: every element on screen at once, as the
// smallest zoom shows them. The goal is under 16 ms, one frame.
void BM_RedrawWholePageAt25Percent(benchmark::State& state) {
    const QRect r(0, 0, kPageWidth / 4, (kPageHeight + 3) / 4);
    QImage image = Picture(r);
    for (auto _ : state) DrawInto(image, r, 0.25);
    state.counters["elements"] = 5 * kCells;
}
BENCHMARK(BM_RedrawWholePageAt25Percent)->Unit(benchmark::kMillisecond);

std::vector<IPoint> MousePositions() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> x(0, kPageWidth / 16), y(0, kPageHeight / 16);
    std::vector<IPoint> points(10000);
    for (IPoint& p : points) p = IPoint(16 * x(random), 16 * y(random));
    return points;
}

// What the status bar shows on a mouse move: ports, pins, wires, handlers, functions in turn.
void BM_HitTestStatus10k(benchmark::State& state) {
    const std::vector<IPoint> points = MousePositions();
    std::size_t found = 0;
    for (auto _ : state) {
        for (const IPoint& p : points)
            found += !QN::Editor::ModuleEditorCore::HitText(TheModule(), p).empty();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_HitTestStatus10k)->Unit(benchmark::kMillisecond);

// A click: every shape overlapping the 8 x 8 square around the point.
void BM_HitTestClick10k(benchmark::State& state) {
    const std::vector<IPoint> points = MousePositions();
    std::size_t found = 0;
    for (auto _ : state) {
        for (const IPoint& p : points)
            found += TheModule().GetShapesInRect(IRect(p.x - 4, p.y - 4, p.x + 4, p.y + 4)).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_HitTestClick10k)->Unit(benchmark::kMillisecond);

// A click on an instance, pressed and released in place. On an instance not selected it selects
// it; on the selected one the press begins a drag (the module is imaged for the step) and the
// release ends it with nothing moved and no step stored.
void BM_Click(benchmark::State& state, bool selected) {
    const int instances = static_cast<int>(state.range(0));
    QuietHost host("wired" + std::to_string(instances));
    Module& m = WiredModule(instances);
    QN::Editor::ModuleEditorCore editor(host);
    const IPoint at = Grip(instances);
    for (auto _ : state) {
        editor.Selection.clear();
        if (selected) editor.Selection.push_back(&m.instances[std::size_t(instances / 2)]);
        editor.MouseDown(QN::Editor::MouseButton::Left, false, at.x, at.y);
        editor.MouseUp(QN::Editor::MouseButton::Left, false, at.x, at.y);
    }
    state.counters["wires"] = static_cast<double>(m.wires.size());
}
BENCHMARK_CAPTURE(BM_Click, unselected, false)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, selected, true)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// The release of a drag that moved a selected instance one grid step off its wires (and the
// next one back onto them): the release commits the move as a step. Only the release is timed.
void BM_DragRelease(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    QuietHost host("wired" + std::to_string(instances));
    Module& m = WiredModule(instances);
    QN::Editor::ModuleEditorCore editor(host);
    IPoint at = Grip(instances);
    int step = 16;
    for (auto _ : state) {
        state.PauseTiming();
        editor.Selection.assign(1, &m.instances[static_cast<std::size_t>(instances / 2)]);
        editor.MouseDown(QN::Editor::MouseButton::Left, false, at.x, at.y);
        at.x += step;
        editor.MouseMove(at.x, at.y);
        step = -step;
        state.ResumeTiming();
        editor.MouseUp(QN::Editor::MouseButton::Left, false, at.x, at.y);
    }
}
BENCHMARK(BM_DragRelease)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheModule();
    // Handlers, functions and texts learn their extent when first drawn.
    QImage warm(16, 16, QImage::Format_RGB32);
    DrawInto(warm, QRect(0, 0, 16, 16));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
