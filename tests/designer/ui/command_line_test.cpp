// What the designer's command line asks for: the window with or without a project, the window
// library's own options handed on, or an answer printed before any window.
#include "designer/ui/logic/command_line.h"

#include <gtest/gtest.h>

namespace QN::ui {
namespace {

using Args = std::vector<std::string>;

// Builds the command expected when the window opens: a default DesignerCommand with only the
// project and the toolkit's arguments filled, so the reader's result must leave every other field
// at its default for the equality check to pass.
DesignerCommand Window(std::optional<std::string> project, Args toolkit = {}) {
    DesignerCommand command;
    command.project = std::move(project);
    command.toolkitArguments = std::move(toolkit);
    return command;
}

// Each row pairs an argument list with the command it must give; for example {"-platform",
// "offscreen", "demo.orn"} gives project demo.orn and toolkit arguments {"-platform",
// "offscreen"}, with the option's value kept beside it.
TEST(DesignerCommandLine, OpensTheWindowOnOneProjectAndHandsTheToolkitItsOwnOptions) {
    const struct {
        Args arguments;
        DesignerCommand expected;
    } rows[] = {
        {{}, Window(std::nullopt)},
        {{"demo.orn"}, Window("demo.orn")},
        {{"rel/demo/demo.orn"}, Window("rel/demo/demo.orn")},
        {{"-platform", "offscreen", "demo.orn"}, Window("demo.orn", {"-platform", "offscreen"})},
        {{"demo.orn", "--style", "fusion"}, Window("demo.orn", {"--style", "fusion"})},
        {{"-style=fusion", "-reverse"}, Window(std::nullopt, {"-style=fusion", "-reverse"})},
        // A file whose name looks like an option, after "--"; and one that is a lone dash.
        {{"--", "-style.orn"}, Window("-style.orn")},
        {{"-"}, Window("-")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        // The version text "v" is never printed here, since no row asks for --version.
        EXPECT_EQ(ReadDesignerCommandLine(row.arguments, "v"), row.expected);
    }
}

// Every row stops before any window: exit 0 with the answer on out, or exit 2 with a reason
// followed by the usage on err.
TEST(DesignerCommandLine, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow) {
    const std::string usage = DesignerUsage() + "\n";
    const struct {
        Args arguments;
        int exitCode;
        std::string out;
        std::string err;
    } rows[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h", "ignored.orn"}, 0, usage, ""},
        {{"--version"}, 0, "ORN Designer 2.0 Vorsel 2.0.0.0\n", ""},
        {{"--frobnicate"}, 2, "", "ORNDesigner: unknown option --frobnicate\n" + usage},
        {{"demo.orn", "--version"}, 2, "", "ORNDesigner: --version stands alone\n" + usage},
        {{"a.orn", "b.orn"}, 2, "", "ORNDesigner: one project at a time, not also b.orn\n" + usage},
        {{"demo.orn", "-platform"}, 2, "", "ORNDesigner: -platform needs a value\n" + usage},
        {{"-stylesheetx=a"}, 2, "", "ORNDesigner: unknown option -stylesheetx=a\n" + usage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        // The version string given here is what --version prints back, followed by a newline.
        const DesignerCommand command =
            ReadDesignerCommandLine(row.arguments, "ORN Designer 2.0 Vorsel 2.0.0.0");
        EXPECT_FALSE(command.window);
        EXPECT_EQ(command.exitCode, row.exitCode);
        EXPECT_EQ(command.out, row.out);
        EXPECT_EQ(command.err, row.err);
        // Even when a file follows -h, as in {"-h", "ignored.orn"}, help wins and no project is
        // taken.
        EXPECT_FALSE(command.project.has_value());
    }
}

}  // namespace
}  // namespace QN::ui
