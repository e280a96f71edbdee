// One property edit of a large project, as the property page makes it: a port's data type typed
// into the grid of one module of a project of 10 or 1,000 generated modules (20 elements each, as
// in the save benchmark), committed to the edit history through the scope that images what the
// edit can change. Rows "edited module" image that module alone, as every page of a module or an
// element does; rows "every module" image the whole project, as the project's page does (its
// name is in every module's code). The goal: an edit costs what its module costs, the same
// within 2x at 10 and at 1,000 modules, under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/generated_module.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/project_history.h"
#include "designer/ui/logic/property_edit_validate.h"

namespace {

using namespace QN::Designer;
using QN::Editor::ModulesReach;

constexpr int kCells = 5;  // four elements each

void BM_PropertyEdit(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    const bool everyModule = state.range(1) != 0;
    GetProject() = Project();
    Bench::AddGeneratedModules(GetProject(), modules, kCells);
    QN::Editor::EditHistory history;
    QN::Editor::SetTheEditHistory(&history);
    QN::ui::ValidatedEdit edit{"Port Properties", "Data Type", "", {}, false};
    edit.node = {true, "in0", 0, "M" + std::to_string(modules / 2)};
    const QN::ui::Confirm yes = [](const std::string&) { return true; };
    int n = 0;
    for (auto _ : state) {
        edit.text = n++ % 2 == 0 ? "double" : "int";
        const QN::Editor::ModulesChangeScope change(
            "Edit Data Type",
            everyModule ? ModulesReach::All() : QN::ui::EditReach(edit.title, edit.node));
        benchmark::DoNotOptimize(QN::ui::ValidateProperty(GetProject(), edit, yes));
    }
    if (history.UndoCount(edit.node.grandparent.value()) == 0)
        state.SkipWithError("the edit made no step");
    QN::Editor::SetTheEditHistory(nullptr);
    state.SetLabel(everyModule ? "every module" : "edited module");
}
BENCHMARK(BM_PropertyEdit)
    ->ArgNames({"modules", "imagesAll"})
    ->ArgsProduct({{10, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
