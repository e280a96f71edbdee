#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "designer/project/orn_project.h"
#include "designer/ui/editor/module_commit.h"
#include "designer/ui/editor/project_commit.h"

namespace QN::Editor::testing {
namespace {

using namespace Designer;

// Module "m" instantiates "other"; "pkg::lib" came with a package. "other" has one step of its
// own before each case.
class ProjectCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetProject() = Project();
        Module& other = GetProject().AddModule("other");
        other.AddInPort(InPort("a", "int", {32, 32}));
        Module lib;  // as a package import adds it
        lib.name = "pkg::lib";
        GetProject().GetModules().push_back(std::move(lib));
        Module& m = GetProject().AddModule("m");
        m.AddInPort(InPort("in1", "int", {32, 32}));
        m.AddInstance(Instance("other", "o1", "", {160, 160}));
        m.headerUserCode = "// other is used here";
        ModuleCommit first(history, Other());
        Other().AddOutPort(OutPort("b", "int", {160, 32}));
        ASSERT_TRUE(first.Push(Other(), "Insert Output Port"));
    }
    void TearDown() override { GetProject() = Project(); }

    Module& M() { return *GetProject().FindModule("m"); }
    Module& Other() { return *GetProject().FindModule("other"); }
    std::vector<Module>& Modules() { return GetProject().GetModules(); }

    EditHistory history;
};

TEST_F(ProjectCommitTest, OnlyChangedModulesGetAStep) {
    const ModuleImage before = CaptureModule(M());
    ProjectCommit commit(history, Modules());
    M().inPorts[0].dataType = "double";
    GetProject().FindModule("pkg::lib")->AddInPort(InPort("x", "int", {32, 32}));
    commit.Push(Modules(), "Edit Data Type");
    commit.Push(Modules(), "Edit Data Type");  // once only
    EXPECT_EQ(history.UndoCount("m"), 1u);
    EXPECT_EQ(history.UndoCount("other"), 1u);
    EXPECT_EQ(history.UndoCount("pkg::lib"), 0u);
    ASSERT_EQ(UndoModuleChange(history, M()), "Edit Data Type");
    EXPECT_EQ(CaptureModule(M()), before);

    ProjectCommit nothing(history, Modules());
    nothing.Push(Modules(), "Edit Name");
    EXPECT_EQ(history.UndoCount("m"), 0u);
    EXPECT_EQ(history.RedoCount("m"), 1u);
}

// The rename changes "m" too (its instance and its user code follow), but only as the rename
// does: no step; the renamed module's history goes with it and no undo brings the old name back.
TEST_F(ProjectCommitTest, ARenameCarriesTheHistoryAndMakesNoStep) {
    ProjectCommit commit(history, Modules());
    ASSERT_TRUE(GetProject().RenameModule("other", "next"));
    commit.Push(Modules(), "Edit Name");
    EXPECT_EQ(history.UndoCount("m"), 0u);
    EXPECT_EQ(history.UndoCount("other"), 0u);
    ASSERT_EQ(history.UndoCount("next"), 1u);
    Module& next = *GetProject().FindModule("next");
    ASSERT_EQ(UndoModuleChange(history, next), "Insert Output Port");
    EXPECT_EQ(next.name, "next");
    EXPECT_TRUE(next.outPorts.empty());
    EXPECT_EQ(M().instances[0].moduleName, "next");
    EXPECT_EQ(M().headerUserCode, "// next is used here");
}

TEST_F(ProjectCommitTest, ARemovedModuleLosesItsHistory) {
    ProjectCommit commit(history, Modules());
    GetProject().RemoveModule("other");
    commit.Push(Modules(), "Delete other");
    EXPECT_EQ(history.UndoCount("other"), 0u);
    EXPECT_EQ(history.Bytes(), 0u);
}

}  // namespace
}  // namespace QN::Editor::testing

namespace QN::Editor::testing {
namespace {

// A change reaches only the modules it names: the others are not imaged, so a change of one of
// them makes no step; a reached module renamed or removed carries its history along.
TEST_F(ProjectCommitTest, OnlyTheReachedModulesAreImaged) {
    struct Row {
        const char* what;
        std::vector<std::string> reach;
        std::function<void()> change;
        std::size_t mSteps;
        std::size_t otherSteps;  // one before each case
        const char* otherName;   // where other's history is afterwards; null when gone
    };
    const std::vector<Row> rows = {
        {"the reached module changes",
         {"m"},
         [&] {
             M().AddInPort(InPort("in2", "int", {64, 64}));
         },
         1,
         1,
         "other"},
        {"a module out of reach changes",
         {"m"},
         [&] {
             Other().AddInPort(InPort("c", "int", {64, 64}));
         },
         0,
         1,
         "other"},
        {"a reached module is renamed",
         {"other"},
         [&] { ASSERT_TRUE(GetProject().RenameModule("other", "next")); },
         0,
         1,
         "next"},
        {"a reached module is removed",
         {"other"},
         [&] { GetProject().RemoveModule("other"); },
         0,
         0,
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        history.Clear();
        SetUp();
        ProjectCommit commit(history, Modules(), ModulesReach::Of(row.reach));
        row.change();
        commit.Push(Modules(), "Edit");
        EXPECT_EQ(history.UndoCount("m"), row.mSteps);
        if (row.otherName != nullptr) EXPECT_EQ(history.UndoCount(row.otherName), row.otherSteps);
        else EXPECT_EQ(history.UndoCount("other"), 0u);
    }
}

}  // namespace
}  // namespace QN::Editor::testing
