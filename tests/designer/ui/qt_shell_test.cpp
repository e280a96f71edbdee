// Whether the desktop has a program for a file, asked of stand-ins for the desktop's type query
// on PATH: a type without a program is said, and a desktop without the query still lets the
// opener try.
#include "ui_fixture.h"

#include "designer/ui/widgets/qt_services.h"
#include "support/scoped_environment.h"

#include <QTest>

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

// The desktop names a program for the type, and its opener then starts it or reports that it
// could not (as when it names a terminal program and there is no terminal): only an opener that
// ends in failure makes the open fail, and without a program named the opener is not run.
TEST(QtShellTest, AnOpenerThatCannotStartTheProgramFailsTheOpen) {
    struct Row {
        const char* what;
        const char* query;   // the stand-in type query's script
        const char* opener;  // the stand-in opener's script, after it notes its argument
        bool opened;
        bool openerRun;
    } rows[] = {
        {"the program starts", "echo vim.desktop", "exit 0", true, true},
        {"the program cannot start", "echo vim.desktop", "exit 3", false, true},
        {"the opener is killed", "echo vim.desktop", "kill -9 $$", false, true},
        {"the program runs inside the opener", "echo vim.desktop", "exec sleep 5", true, true},
        {"no program for the type", "exit 0", "exit 0", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder tools;
        const std::string noted = tools.Path() + "/opened";
        for (const auto& [name, script] :
             {std::pair{"xdg-mime", std::string(row.query)},
              std::pair{"xdg-open", "echo \"$1\" > '" + noted + "'\n" + row.opener}}) {
            const std::string file = tools.Write(name, "#!/bin/sh\n" + script + "\n");
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        }
        const std::string log = tools.Write("model.log", "a line\n");
        ScopedEnvironment environment;
        environment.Set("PATH", tools.Path() + ":/usr/bin:/bin");
        EXPECT_EQ(ui::QtServices().shell->OpenDocument(log), row.opened);
        EXPECT_EQ(std::filesystem::exists(noted), row.openerRun);
        if (row.openerRun) {
            EXPECT_EQ(tools.Read("opened"), log + "\n");
        }
    }
}

// A program the designer starts (the trace viewer) runs on after the designer ends: it is given
// its arguments and folder and none of the designer's streams, which it would otherwise hold open,
// or lose under it, once the designer ends. One that cannot be started is reported.
TEST(QtShellTest, AProgramStartedHoldsNoneOfTheDesignersStreams) {
    TempFolder folder;
    const std::string noted = folder / "noted";
    // The streams are read from the shell's own descriptors before any of them is redirected.
    const std::string script =
        "#!/bin/sh\n"
        "streams=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink "
        "/proc/$$/fd/2)\"\n"
        "printf '%s\\n' \"$(pwd -P)\" \"$1\" \"$streams\" > '" +
        noted + ".part'\nmv '" + noted + ".part' '" + noted + "'\n";
    const std::string program = folder.Write("viewer", script);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::unique_ptr<ui::IShell> shell = ui::QtServices().shell;

    ASSERT_TRUE(shell->StartProgram(program, {"run.trc"}, folder.Path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(noted); }, 60000));
    EXPECT_EQ(folder.Read("noted"), std::filesystem::canonical(folder.Path()).string() +
                                        "\nrun.trc\n/dev/null /dev/null /dev/null\n");
    EXPECT_FALSE(shell->StartProgram(folder / "missing", {}, ""));
}

}  // namespace
}  // namespace QN::testing
