// Whether the desktop has a program for a file, asked of stand-ins for the desktop's type query
// on PATH: a type without a program is said, and a desktop without the query still lets the
// opener try.
#include "ui_fixture.h"

#include "designer/ui/widgets/qt_services.h"
#include "support/scoped_environment.h"

#include <filesystem>

namespace QN::testing {
namespace {

TEST(QtShellTest, TheDesktopIsAskedForAProgramAndTheOpenerTriesWhenItCannotBe) {
    struct Row {
        const char* what;
        const char* query;  // the stand-in type query's script; nullptr: none on PATH
        bool hasProgram;
    } rows[] = {
        {"a program for the type", "echo org.example.Editor.desktop", true},
        {"a program for a type it derives from", "[ \"$3\" = text/plain ] && echo e.desktop", true},
        {"no program for the type", "exit 0", false},
        {"the query fails", "exit 4", false},
        {"no type query installed", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder tools;
        if (row.query) {
            const std::string file =
                tools.Write("xdg-mime", "#!/bin/sh\n" + std::string(row.query) + "\n");
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        }
        const std::string log = tools.Write("model.log", "a line\n");
        ScopedEnvironment environment;
        environment.Set("PATH", tools.Path());
        EXPECT_EQ(ui::DesktopHasProgramFor(log), row.hasProgram);
    }
}

}  // namespace
}  // namespace QN::testing
