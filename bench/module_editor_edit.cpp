// What deleting and copying many elements cost on a wired module of 600 instances and 1,260
// wires, through the editor as the window drives it, with the edit history the window keeps:
// each is one change of the module, which a frame (16 ms) should hold.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench/wired_module.h"

namespace {

using namespace QN::Designer;
using Bench::QuietHost;
using Bench::WiredModule;

constexpr int kSelected = 100;

// Five whole rows of instances in the middle of the module, each wired to its neighbours in the
// row and to the clock line of its row, as a rubber band over them would pick them (without the
// wires).
void SelectInstances(QN::Editor::ModuleEditorCore& editor, Module& m) {
    editor.Selection.clear();
    const std::size_t first = (m.instances.size() - kSelected) / 2 / 20 * 20;
    for (std::size_t i = first; i < first + kSelected; ++i)
        editor.Selection.push_back(&m.instances[i]);
}

// The selection deleted, or copied beside itself (the copies end selected). The module is put
// back as it was, untimed, before each round.
void BM_EditSelection(benchmark::State& state, void (QN::Editor::ModuleEditorCore::*edit)()) {
    const int instances = static_cast<int>(state.range(0));
    QuietHost host("wired" + std::to_string(instances));
    Module& m = WiredModule(instances);
    const Module original = m;
    QN::Editor::ModuleEditorCore editor(host);
    for (auto _ : state) {
        state.PauseTiming();
        m = original;
        SelectInstances(editor, m);
        state.ResumeTiming();
        (editor.*edit)();
    }
    m = original;
    state.counters["wires"] = static_cast<double>(m.wires.size());
}
BENCHMARK_CAPTURE(BM_EditSelection, delete, &QN::Editor::ModuleEditorCore::DeleteSelection)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditSelection, copy, &QN::Editor::ModuleEditorCore::CopySelection)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
