#pragma once

#include "ui_fixture.h"
#include "user_input.h"

#include "designer/project/orn_project.h"
#include "designer/ui/forms/design_pages.h"
#include "designer/ui/forms/main_form.h"
#include "designer/ui/forms/module_commands.h"
#include "designer/ui/forms/module_form.h"
#include "designer/ui/forms/project_tree.h"
#include "designer/ui/widgets/module_view.h"

namespace QN::testing {

// The window on a new project with a new module in front, whose diagram holds the input ports a
// at (48, 48) and b at (48, 112) and the output port c at (176, 112).
class ThreePortsTest : public UiTest {
protected:
    void SetUp() override {
        SetSetting("DefaultDir", folder.Path());
        main = &Start();
        main->Modules().NewModuleBtnClick(nullptr);
        editor = main->Pages().ActiveModuleForm();
        ASSERT_NE(editor, nullptr);
        Designer::Module& m = *editor->CurrentModule();
        m.AddInPort(Designer::InPort("a", "int", {48, 48}));
        m.AddInPort(Designer::InPort("b", "int", {48, 112}));
        m.AddOutPort(Designer::OutPort("c", "int", {176, 112}));
        main->Tree().RefreshFolder("Ports");
        editor->ModuleView->update();
        Settle();
    }

    TMainForm* main = nullptr;
    TModuleForm* editor = nullptr;
};

}  // namespace QN::testing
