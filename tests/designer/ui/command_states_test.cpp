#include "designer/ui/logic/command_states.h"
#include "designer/ui/logic/tree_nodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QN::ui {
namespace {

CurrentModuleState Module(bool test, bool log, bool trace) { return {test, log, trace}; }

TEST(CommandStatesTest, EachStateFollowsOnlyWhatItNeeds) {
    struct Row {
        std::string name;
        WindowState window;
        CommandStates expected;
    };
    // Fields of WindowState: module page in front, module pages, selected node image, modified,
    // current module. Fields of CommandStates: delete, move, save button, IDE button, show log,
    // tracer button, print.
    const std::vector<Row> rows{
        {"home page of a new project",
         {false, 0, NodeImage::Root, false, std::nullopt},
         {false, false, false, false, false, false, true}},
        {"nothing selected, modified",
         {false, 0, std::nullopt, true, std::nullopt},
         {false, false, true, false, false, false, true}},
        {"home page with a module open",
         {false, 1, NodeImage::Project, false, std::nullopt},
         {false, false, false, true, false, false, true}},
        {"module node selected",
         {true, 2, NodeImage::Module, false, Module(false, true, true)},
         {true, true, false, true, false, false, true}},
        {"test module node selected",
         {true, 1, NodeImage::TestModule, false, Module(true, false, false)},
         {true, true, false, true, false, false, true}},
        {"folder selected",
         {true, 1, NodeImage::FolderOpen, false, Module(true, true, false)},
         {true, false, false, true, true, false, true}},
        {"element selected",
         {true, 1, NodeImage::Wire, false, Module(true, false, true)},
         {true, false, false, true, false, true, true}},
        {"test module with both files",
         {true, 1, NodeImage::Instance, true, Module(true, true, true)},
         {true, false, true, true, true, true, true}},
        // A page whose caption names no module: no log, no tracer.
        {"page of no module",
         {true, 1, NodeImage::Module, false, std::nullopt},
         {true, true, false, true, false, false, true}},
    };
    for (const Row& row : rows) {
        const CommandStates got = EnabledCommands(row.window);
        EXPECT_EQ(got.deleteVisible, row.expected.deleteVisible) << row.name;
        EXPECT_EQ(got.moveVisible, row.expected.moveVisible) << row.name;
        EXPECT_EQ(got.saveButton, row.expected.saveButton) << row.name;
        EXPECT_EQ(got.ideButton, row.expected.ideButton) << row.name;
        EXPECT_EQ(got.showLog, row.expected.showLog) << row.name;
        EXPECT_EQ(got.tracerButton, row.expected.tracerButton) << row.name;
        EXPECT_EQ(got.print, row.expected.print) << row.name;
    }
}

// Undo and Redo take back the typing of the field that has the focus when one does, whatever the
// history holds; elsewhere the history's steps of the module in front.
TEST(CommandStatesTest, UndoAndRedoFollowTheFocusedFieldOrTheHistory) {
    using Typing = EditState::Typing;
    const struct {
        const char* what;
        EditState edit;
        EditCommandStates expected;
    } rows[] = {
        {"no steps", {false, false, std::nullopt}, {false, false}},
        {"a step to undo", {true, false, std::nullopt}, {true, false}},
        {"a step to redo", {false, true, std::nullopt}, {false, true}},
        {"a field with typing to undo over the history's steps",
         {true, true, Typing{true, false}},
         {true, false}},
        {"a field with nothing typed", {true, true, Typing{false, false}}, {false, false}},
        {"a field with typing to redo", {false, false, Typing{false, true}}, {false, true}},
    };
    for (const auto& row : rows) EXPECT_EQ(EnabledEditCommands(row.edit), row.expected) << row.what;
}

}  // namespace
}  // namespace QN::ui
