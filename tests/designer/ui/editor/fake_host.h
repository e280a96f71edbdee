/*
 * Each test builds a FakeHost and a ModuleEditorCore wired to it inside the EditorTest fixture.
 * Every test starts and ends with a fresh global project, and SetUp adds the one module "m". The
 * editor asks the host for its module by name through that global project. Tests then drive the
 * editor with raw mouse calls or with the Click and Drag helpers. Afterwards they read back the
 * host's call log, its flags, its status texts and its cursor.
 */
#pragma once

// A host that records what the editor tells the window, one line per call, and answers its
// questions from plain fields. The module lives in the one project, as instances need.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer/project/orn_project.h"
#include "designer/ui/editor/editor_host.h"
#include "designer/ui/editor/module_editor_core.h"

namespace QN::Editor::testing {

class FakeHost : public EditorHost {
public:
    // CurrentModule looks this name up in the global project on every call. Setting it to a name
    // the project lacks is how a test makes the editor work with no module.
    std::string moduleName = "m";
    std::string palette;
    bool paletteShown = false;
    // Every Confirm returns this answer, after logging its question.
    bool confirm = true;
    bool modified = false;
    // This log is often compared whole, so its order matters. SetModified, SetStatus and
    // SetViewCursor are not logged; they only set fields.
    std::vector<std::string> calls;
    std::string status2;
    std::string status3;
    ViewCursor cursor = ViewCursor::Arrow;
    EditHistory* history = nullptr;  // none: the editor makes no steps

    Designer::Module* CurrentModule() override {
        return Designer::GetProject().FindModule(moduleName);
    }
    void RefreshFolder(const std::string& folder) override {
        calls.push_back("RefreshFolder " + folder);
    }
    void ShowSelection() override { calls.push_back("ShowSelection"); }
    void DesignTreeChange() override { calls.push_back("DesignTreeChange"); }
    void SetModified() override { modified = true; }
    std::string SelectedPaletteModule() override { return palette; }
    void ClearPaletteSelection() override { palette.clear(); }
    bool PaletteShown() override { return paletteShown; }
    void ShowPalette() override { paletteShown = true; }
    void HidePalette() override { paletteShown = false; }
    // Any panel other than 2 writes status3.
    void SetStatus(int panel, const std::string& text) override {
        (panel == 2 ? status2 : status3) = text;
    }
    bool Confirm(const std::string& question) override {
        calls.push_back("Confirm " + question);
        return confirm;
    }
    void RegenerateCode() override { calls.push_back("RegenerateCode"); }
    void SetViewCursor(ViewCursor c) override { cursor = c; }
    // These two are neither logged nor recorded.
    void InvalidateView() override {}
    void PressArrowButton() override {}
    EditHistory* History() override { return history; }
};

// A fresh project with one empty module "m" and an editor on it.
class EditorTest : public ::testing::Test {
protected:
    FakeHost host;
    // Members are built in declaration order, so host must stay declared before editor, which is
    // given host at construction.
    ModuleEditorCore editor{host};

    void SetUp() override {
        // The project is global and shared by every test, so it is reset here and again in
        // TearDown.
        Designer::GetProject() = Designer::Project();
        Designer::GetProject().AddModule("m");
    }
    void TearDown() override { Designer::GetProject() = Designer::Project(); }

    // This dereferences without a check; it is valid only while "m" exists.
    Designer::Module& M() { return *Designer::GetProject().FindModule("m"); }

    // Press and release happen at one point with no move between them.
    void Click(int x, int y, bool ctrl = false) {
        editor.MouseDown(MouseButton::Left, ctrl, x, y);
        editor.MouseUp(MouseButton::Left, ctrl, x, y);
    }
    // Exactly one move separates press and release.
    void Drag(int x0, int y0, int x1, int y1, bool ctrl = false) {
        editor.MouseDown(MouseButton::Left, ctrl, x0, y0);
        editor.MouseMove(x1, y1);
        editor.MouseUp(MouseButton::Left, ctrl, x1, y1);
    }
};

}  // namespace QN::Editor::testing
