// An edit that lands while a save runs, after the save judged the file and before it replaced it,
// is not lost: the save looks at each file again just before it replaces it and keeps one that
// changed beside itself, saying so. The save runs in a child process that pauses between judging
// and replacing; this process makes the edit there, as another program would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "designer/project/judged_file.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

class ChangeDuringSaveTest : public StoreTest {
protected:
    // Modules M1 to M3 saved and opened again; then the designer changes the code of each, so
    // that the save rewrites every file.
    void SetUp() override {
        StoreTest::SetUp();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        SaveAndOpen(Dir() + "demo.orn",
                    {{"M1", "\nint M1;"}, {"M2", "\nint M2;"}, {"M3", "\nint M3;"}});
        for (Module& m : P().modules) m.headerUserCode += "\nint typed;";
    }

    struct Run {
        int status = -1;
        std::string said;  // the save's warnings, one a line, or its failure
    };

    // Saves in a child process; once the save has judged every file and staged its own, edit
    // runs here, and then the save goes on.
    Run SaveWhile(const std::function<void()>& edit) {
        int paused[2], goOn[2], report[2];
        EXPECT_EQ(::pipe(paused), 0);
        EXPECT_EQ(::pipe(goOn), 0);
        EXPECT_EQ(::pipe(report), 0);
        const pid_t child = ForkAfterReleases();
        if (child == 0) {
            ::close(paused[0]);
            ::close(goOn[1]);
            ::close(report[0]);
            SetBeforeReplacingHook([&] {
                char byte = 'p';
                if (::write(paused[1], &byte, 1) != 1 || ::read(goOn[0], &byte, 1) != 1) ::_exit(3);
            });
            std::string said;
            int code = 0;
            try {
                for (const std::string& line : GetProject().Save()) said += line + "\n";
            } catch (const Exception& e) {
                said = e.Message();
                code = 1;
            }
            if (::write(report[1], said.data(), said.size()) < 0) code = 4;
            ::_exit(code);
        }
        ::close(paused[1]);
        ::close(goOn[0]);
        ::close(report[1]);
        char byte;
        if (::read(paused[0], &byte, 1) == 1) edit();
        else ADD_FAILURE() << "the save never paused";
        byte = 'g';
        EXPECT_EQ(::write(goOn[1], &byte, 1), 1);
        Run run;
        char buffer[512];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            run.said.append(buffer, static_cast<std::size_t>(got));
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        for (int fd : {paused[0], goOn[1], report[0]}) ::close(fd);
        return run;
    }
};

TEST_F(ChangeDuringSaveTest, AFileChangedWhileTheSaveRunsIsKeptBesideItself) {
    struct Row {
        const char* what;
        std::function<void(const QN::testing::TempFolder&)> edit;
        const char* file;  // the file changed, or nullptr where nothing is to be kept
        const char* kept;  // a part of what the copy holds
    };
    const Row rows[] = {
        {"sed -i on a header (a new file in its place)",
         [](const QN::testing::TempFolder& f) {
             ASSERT_EQ(
                 std::system(("sed -i 's/int M3;/int M3; int outside;/' " + f / "M3.h").c_str()),
                 0);
         },
         "M3.h", "int outside;"},
        {"a module file rewritten in place, its size kept",
         [](const QN::testing::TempFolder& f) {
             std::fstream file(f / "M2.ornmod", std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(-1, std::ios::end);
             file.put('\x7f');
         },
         "M2.ornmod", "\x7f"},
        {"only touched",
         [](const QN::testing::TempFolder& f) {
             fs::last_write_time(f / "M1.h", fs::file_time_type::clock::now());
         },
         nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const Run run = SaveWhile([&] { row.edit(folder); });
        EXPECT_EQ(run.status, 0) << run.said;
        for (const char* name : {"M1", "M2", "M3"})
            EXPECT_NE(folder.Read(std::string(name) + ".h").find("int typed;"), std::string::npos);
        if (row.file == nullptr) {
            EXPECT_EQ(run.said, "");
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                EXPECT_EQ(entry.path().string().find(".replaced"), std::string::npos)
                    << entry.path();
        } else {
            const std::string path = Dir() + row.file;
            EXPECT_EQ(run.said, path +
                                    " was changed while the save was under way; what it held "
                                    "then is kept as " +
                                    path + ".replaced\n");
            EXPECT_NE(folder.Read(std::string(row.file) + ".replaced").find(row.kept),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace QN::Designer
