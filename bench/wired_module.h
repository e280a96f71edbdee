#pragma once

// The wired module that the editor's benchmarks click, drag, delete and copy in, and a window
// side of the editor that does nothing, so that what is timed is the editor's own work.

#include <string>
#include <utility>

#include "bench/generated_module.h"
#include "designer/project/orn_project.h"
#include "designer/ui/editor/edit_history.h"
#include "designer/ui/editor/module_editor_core.h"

namespace QN::Designer::Bench {

// A module of rows of 20 instances of "sub" (inputs a and b, output y), cells of 224 x 160: each
// instance's y drives the next one's a, the row's first a comes from an input port and its last
// y goes to an output port; every b hangs on the row's clock line from an input port of its own.
// About two wires an instance, as a drawn design has them.
inline Module& WiredModule(int instances) {
    Project& project = GetProject();
    const std::string name = "wired" + std::to_string(instances);
    if (Module* m = project.FindModule(name)) return *m;
    if (project.FindModule("sub") == nullptr) AddSubModule(project);
    Module& m = project.AddModule(name);
    m.pageWidth = 4;
    m.pageHeight = 4;
    constexpr int kRow = 20;
    for (int i = 0; i < instances; ++i) {
        const int row = i / kRow;
        const int cx = (i % kRow) * 224;
        const int cy = row * 160;
        const std::string n = std::to_string(i);
        m.instances.emplace_back("sub", "u" + n, "", IPoint(cx + 48, cy + 32));
        const IPoint y(cx + 176, cy + 64);
        const IPoint nextA(cx + 224 + 48, cy + 64);
        m.wires.emplace_back("q" + n, IPolyline{y, nextA});
        if (i % kRow == kRow - 1 || i == instances - 1)
            m.outPorts.emplace_back("out" + std::to_string(row), "int", nextA);
        const IPoint b(cx + 48, cy + 80);
        m.wires.emplace_back("b" + n, IPolyline{b, {cx + 32, cy + 80}, {cx + 32, cy + 128}});
        if (i % kRow == 0) {
            const std::string r = std::to_string(row);
            m.inPorts.emplace_back("in" + r, "int", IPoint(16, cy + 64));
            m.wires.emplace_back("a" + r, IPolyline{{16, cy + 64}, {cx + 48, cy + 64}});
            m.inPorts.emplace_back("clk" + r, "int", IPoint(16, cy + 128));
            m.wires.emplace_back("clk" + r, IPolyline{{16, cy + 128}, {kRow * 224, cy + 128}});
        }
    }
    m.UpdateBounds();
    m.SettleNets();
    return m;
}

// The window's side of the editor, doing nothing: what is timed is the editor's own work.
class QuietHost : public QN::Editor::EditorHost {
public:
    explicit QuietHost(std::string module) : module_(std::move(module)) {}
    Module* CurrentModule() override { return GetProject().FindModule(module_); }
    QN::Editor::EditHistory* History() override { return &history_; }
    void RefreshFolder(const std::string&) override {}
    void ShowSelection() override {}
    void DesignTreeChange() override {}
    void SetModified() override {}
    std::string SelectedPaletteModule() override { return ""; }
    void ClearPaletteSelection() override {}
    bool PaletteShown() override { return false; }
    void ShowPalette() override {}
    void HidePalette() override {}
    void SetStatus(int, const std::string&) override {}
    bool Confirm(const std::string&) override { return true; }
    void RegenerateCode() override {}
    void SetViewCursor(QN::Editor::ViewCursor) override {}
    void InvalidateView() override {}
    void PressArrowButton() override {}

private:
    std::string module_;
    QN::Editor::EditHistory history_;
};

// An instance in the middle of the module, where the mouse grips it.
inline IPoint Grip(int instances) {
    const int i = instances / 2;
    return IPoint((i % 20) * 224 + 112, (i / 20) * 160 + 64);
}

}  // namespace QN::Designer::Bench
