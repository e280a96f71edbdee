#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer/project/orn_project.h"
#include "designer/ui/editor/interface_follow.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/project_history.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;
using PinMap = std::map<std::string, std::string>;

// "top" shows "sub" (input clk) as sub1, whose clk pin ends the wire w1.
class InterfaceFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetProject() = Project();
        GetProject().AddModule("sub").AddInPort(InPort("clk", "bool", {16, 32}));
        Module& top = GetProject().AddModule("top");
        top.AddInstance(Instance("sub", "sub1", "", {128, 128}));
        top.AddWire(IPolyline{IPoint(64, 160), IPoint(128, 160)});
        ASSERT_EQ(Pins(), (PinMap{{"clk", "w1"}}));
        SetFollowedModulesReport([this](const std::vector<std::string>& modules) {
            reported.insert(reported.end(), modules.begin(), modules.end());
        });
    }
    void TearDown() override {
        SetFollowedModulesReport(nullptr);
        SetTheEditHistory(nullptr);
        GetProject() = Project();
    }

    static Module& Sub() { return *GetProject().FindModule("sub"); }
    static Module& Top() { return *GetProject().FindModule("top"); }
    static PinMap Pins() { return Top().instances[0].portMap; }

    EditHistory history;
    std::vector<std::string> reported;
};

// The follow is no step of top's: top's own undo brings back an image whose map names the old
// port, and the restored module takes its pins again; sub's undo and redo bring top along.
TEST_F(InterfaceFollowTest, UndoAndRedoOfEitherModuleKeepThePinsAsDrawn) {
    ModuleCommit insert(history, Top());
    Top().AddWire(IPolyline{IPoint(400, 400), IPoint(480, 400)});
    ASSERT_TRUE(insert.Push(Top(), "Insert Wire"));
    ModuleCommit rename(history, Sub());
    Sub().RenamePort("clk", "start");
    ASSERT_TRUE(rename.Push(Sub(), "Edit Name"));
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));
    EXPECT_EQ(reported, std::vector<std::string>{"top"});
    EXPECT_EQ(history.UndoCount("top"), 1u);

    ASSERT_EQ(UndoModuleChange(history, Top()), "Insert Wire");
    EXPECT_EQ(Top().wires.size(), 1u);
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));
    ASSERT_EQ(UndoModuleChange(history, Sub()), "Edit Name");
    EXPECT_EQ(Pins(), (PinMap{{"clk", "w1"}}));
    ASSERT_EQ(RedoModuleChange(history, Sub()), "Edit Name");
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));
    ASSERT_EQ(RedoModuleChange(history, Top()), "Insert Wire");
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));
}

// Edits outside the module editors follow with or without a history, and only the edited
// module keeps a step.
TEST_F(InterfaceFollowTest, AChangeScopeFollowsWithOrWithoutAHistory) {
    {
        const ModulesChangeScope change("Edit Name", ModulesReach::Of({"sub"}));
        Sub().RenamePort("clk", "start");
    }
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));

    SetTheEditHistory(&history);
    {
        const ModulesChangeScope change("Delete start", ModulesReach::Of({"sub"}));
        Sub().Remove(&Sub().inPorts[0]);
    }
    EXPECT_EQ(Pins(), PinMap{});
    EXPECT_EQ(history.UndoCount("sub"), 1u);
    EXPECT_EQ(history.UndoCount("top"), 0u);
    ASSERT_EQ(UndoModuleChange(history, Sub()), "Delete start");
    EXPECT_EQ(Pins(), (PinMap{{"start", "w1"}}));
    EXPECT_EQ(reported, (std::vector<std::string>{"top", "top", "top"}));
}

}  // namespace
}  // namespace QN::Editor::testing
