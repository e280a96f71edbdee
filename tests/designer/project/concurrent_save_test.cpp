// Two programs that opened the same project (two windows, a window and a script) save different
// edits at the same instant, many times over: each must be told the truth, and the folder must
// hold one whole save, nothing of the other mixed in and nothing left beside it. The later save
// finds the earlier one's files and, with nobody to ask, writes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "designer/project/folder_turn.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

// A save of this state differs from any other in every file it writes.
void SetState(Project& p, const std::string& state) {
    p.defines[0] = state;
    for (Module& m : p.modules) {
        m.traceFile = state;
        m.headerUserCode = "\n// " + state + " " + m.name;
        m.sourceUserCode = "\n// " + state + " " + m.name;
    }
}

class ConcurrentSaveTest : public StoreTest {
protected:
    static bool StartsWith(const std::string& text, const std::string& start) {
        return text.rfind(start, 0) == 0;
    }

    // The state the folder holds when every file is of one save; "" when they mix.
    std::string WholeStateOnDisk() {
        P().Open(Dir() + "demo.orn");
        const std::string state = P().defines[0];
        for (const Module& m : P().modules) {
            const std::string mark = "\n// " + state + " " + m.name;
            if (m.traceFile != state || !StartsWith(m.headerUserCode, mark) ||
                !StartsWith(m.sourceUserCode, mark))
                return "";
        }
        return state;
    }

    std::set<std::string> FilesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.insert(entry.path().filename());
        return names;
    }
};

// A child process that has the project open as this one has: it sets its state, waits for the
// start (the gate's write end closed, which wakes every reader at once), saves, and exits 0 when
// told "saved", else 1 with the message on its report pipe.
struct Saver {
    std::string state;
    pid_t pid = -1;
    int report = -1;
    int status = -1;
    std::string message;
};

void StartSaver(Saver& saver, const int gate[2]) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    saver.pid = ForkAfterReleases();
    ASSERT_GE(saver.pid, 0);
    if (saver.pid == 0) {
        ::close(report[0]);
        ::close(gate[1]);  // or the gate never opens
        std::string message;
        int code = 2;
        try {
            SetState(GetProject(), saver.state);
            char start;
            if (::read(gate[0], &start, 1) != 0) ::_exit(3);
            GetProject().Save();
            code = 0;
        } catch (const Exception& e) {
            message = e.Message();
            code = 1;
        } catch (...) {
            message = "not a QN::Exception";
        }
        if (!message.empty() && ::write(report[1], message.data(), message.size()) < 0) code = 4;
        ::_exit(code);
    }
    ::close(report[1]);
    saver.report = report[0];
}

void Finish(Saver& saver) {
    char buffer[512];
    for (ssize_t got; (got = ::read(saver.report, buffer, sizeof buffer)) > 0;)
        saver.message.append(buffer, static_cast<std::size_t>(got));
    ::close(saver.report);
    int status = 0;
    ASSERT_EQ(::waitpid(saver.pid, &status, 0), saver.pid);
    saver.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(ConcurrentSaveTest, TwoProgramsSavingAtOnceLeaveOneWholeSaveAndEachIsToldTheTruth) {
    P().SetPath(Dir() + "demo.orn");
    for (const char* name : {"A", "B", "C"}) P().AddModule(name);
    SetState(P(), "start");
    P().Save();
    const std::set<std::string> expectedFiles = FilesInFolder();
    std::string onDisk = "start";
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        platform::FinishReleases();
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        Saver savers[2];
        savers[0].state = "first" + std::to_string(round);
        savers[1].state = "second" + std::to_string(round);
        for (Saver& saver : savers) StartSaver(saver, gate);
        ::close(gate[0]);
        ::close(gate[1]);  // both start now
        for (Saver& saver : savers) Finish(saver);

        std::vector<std::string> toldSaved;
        for (const Saver& saver : savers) {
            if (saver.status == 0) {
                toldSaved.push_back(saver.state);
                continue;
            }
            // The refusals a good save may meet: the other save held the folder too long, or
            // the other save came first and its files are not as this program read them, which
            // it does not write over unasked.
            EXPECT_EQ(saver.status, 1) << saver.message;
            const std::string file = Dir() + "demo.orn";
            if (saver.message != AnotherSaveText("Failed to save", file)) {
                EXPECT_EQ(saver.message.rfind("Failed to save " + file +
                                                  ": it would write over files that are not as "
                                                  "the designer left them:\n",
                                              0),
                          0u)
                    << saver.message;
            }
        }
        EXPECT_LE(toldSaved.size(), 1u) << "a save wrote over the other's without a word";
        EXPECT_EQ(FilesInFolder(), expectedFiles);  // no journal, no staged file left
        const std::string state = WholeStateOnDisk();
        ASSERT_NE(state, "") << "the folder mixes two saves";
        if (toldSaved.empty()) EXPECT_EQ(state, onDisk);
        else
            EXPECT_NE(std::find(toldSaved.begin(), toldSaved.end(), state), toldSaved.end())
                << state << " is on the disk, but its save was told it failed";
        onDisk = state;
    }
}

// While another program's save holds the folder, a save and an open wait for it, then give up
// saying why, having changed and read nothing.
TEST_F(ConcurrentSaveTest, ASaveOrOpenThatNeverGetsItsTurnSaysAnotherProgramIsSaving) {
    P().SetPath(Dir() + "demo.orn");
    P().AddModule("A");
    SetState(P(), "saved");
    P().Save();
    const std::string file = Dir() + "demo.orn";
    const std::string before = folder.Read("demo.orn");
    const platform::FolderLock other(folder.Path(), std::chrono::milliseconds(0));
    ASSERT_EQ(other.Result(), platform::FolderLock::State::Held);

    SetState(P(), "unsaved");
    EXPECT_EQ(FailureOf([&] { P().Save(); }), AnotherSaveText("Failed to save", file));
    EXPECT_EQ(folder.Read("demo.orn"), before);
    EXPECT_EQ(FailureOf([&] { P().Open(file); }), AnotherSaveText("Failed to open", file));
    EXPECT_EQ(P().defines[0], "unsaved");  // the open project stays
}

}  // namespace
}  // namespace QN::Designer
