/*
 * Checks ShowLogFileFor with a table of modules against one project folder. Each case gives either
 * a message to show or a path to open. A module that is not a test, or that has no log file set,
 * gives neither. A relative name is joined to the folder, and an absolute path is used unchanged.
 * A missing file, a folder, a file with any execute bit set, or a desktop entry is refused with a
 * message that names the full path.
 */
#include "designer/model/module_class.h"
#include "designer/ui/logic/show_log_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace QN::ui {
namespace {

TEST(ShowLogFileTest, OpensOnlyAPlainLogFileOfATestModule) {
    QN::testing::TempFolder folder;
    // The trailing slash makes each expected path dir plus the name, for example dir + "run.log".
    const std::string dir = folder.Path() + "/";
    folder.Write("run.log", "log");
    // Mode 0610 leaves the owner without execute and sets only the group's execute bit, so one
    // group bit is enough for the file to be refused.
    chmod(folder.Write("group.log", "log").c_str(), 0610);
    chmod(folder.Write("tool.sh", "#!/bin/sh\n").c_str(), 0755);
    // This file is written the same way as run.log, which is accepted, yet it is refused, so the
    // refusal does not rest on the mode bits alone.
    folder.Write("evil.desktop", "[Desktop Entry]");
    std::filesystem::create_directories(folder / "logs");
    QN::testing::TempFolder elsewhere;
    // An absolute path in another folder, expected back as the open path exactly as given.
    const std::string outside = elsewhere.Write("outside.log", "log");

    struct Row {
        std::string name;
        bool test;
        std::string logFile;
        // Both fields empty means nothing is shown and nothing is opened.
        ShowLogFileStep expected;
    };
    const std::vector<Row> rows{
        {"not a test module", false, "run.log", {}},
        {"no log file set", true, "", {}},
        {"plain file beside the project", true, "run.log", {"", dir + "run.log"}},
        {"absolute path", true, outside, {"", outside}},
        {"missing", true, "gone.log", {"File doesn't exist:\n" + dir + "gone.log", ""}},
        {"folder", true, "logs", {"Not a plain log file:\n" + dir + "logs", ""}},
        {"executable by the owner",
         true,
         "tool.sh",
         {"Not a plain log file:\n" + dir + "tool.sh", ""}},
        {"executable by the group",
         true,
         "group.log",
         {"Not a plain log file:\n" + dir + "group.log", ""}},
        {"desktop entry",
         true,
         "evil.desktop",
         {"Not a plain log file:\n" + dir + "evil.desktop", ""}},
    };
    // Each row gets a fresh module, so no setting from one row carries over into the next.
    for (const Row& row : rows) {
        Designer::Module module;
        module.test = row.test;
        module.logFile = row.logFile;
        const ShowLogFileStep step = ShowLogFileFor(&module, dir);
        EXPECT_EQ(step.message, row.expected.message) << row.name;
        EXPECT_EQ(step.openPath, row.expected.openPath) << row.name;
    }
    // A null module is accepted and gives an empty step, like a module with no log file.
    const ShowLogFileStep none = ShowLogFileFor(nullptr, dir);
    EXPECT_TRUE(none.message.empty() && none.openPath.empty());
}

}  // namespace
}  // namespace QN::ui
