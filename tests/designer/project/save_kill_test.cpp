#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "store_fixture.h"

namespace QN::Designer {
namespace {

constexpr int kModules = 200;

std::string ModuleName(int i) { return "M" + std::to_string(i); }

// Two states of one project that differ in every file a save writes: each module's settings
// and user code (so its header and source are rewritten too) and the project's lists.
void SetState(Project& p, int state) {
    const std::string tag = "state " + std::to_string(state);
    p.defines[0] = "STATE_" + std::to_string(state);
    for (int i = 0; i < kModules; ++i) {
        Module& m = p.modules[static_cast<std::size_t>(i)];
        m.traceFile = tag;
        m.headerUserCode = "\n// " + tag + " of " + m.name + " (header)";
        m.sourceUserCode = "\n// " + tag + " of " + m.name + " (source)";
    }
}

// The state the opened project is in, checking that every module holds that same state in its
// module file and in both user-code regions; -1 when anything is mixed or missing.
int StateOf(const Project& p) {
    int state = -1;
    if (p.defines[0] == "STATE_0") state = 0;
    if (p.defines[0] == "STATE_1") state = 1;
    if (state < 0 || p.modules.size() != static_cast<std::size_t>(kModules)) return -1;
    const std::string tag = "state " + std::to_string(state);
    for (int i = 0; i < kModules; ++i) {
        const Module& m = p.modules[static_cast<std::size_t>(i)];
        // A region may hold generated lines after the code kept.
        if (m.name != ModuleName(i) || m.traceFile != tag ||
            m.headerUserCode.rfind("\n// " + tag + " of " + m.name + " (header)", 0) != 0 ||
            m.sourceUserCode.rfind("\n// " + tag + " of " + m.name + " (source)", 0) != 0)
            return -1;
    }
    return state;
}

// Every name a saved project of this test may leave in its folder.
bool IsProjectFile(const std::string& name) {
    if (name == "demo.orn" || name == "demo.h") return true;
    for (const char* extension : {".h", ".cpp", ".ornmod"}) {
        const std::string ext = extension;
        if (name.size() > ext.size() &&
            name.compare(name.size() - ext.size(), ext.size(), ext) == 0 && name[0] == 'M')
            return true;
    }
    return false;
}

std::vector<std::string> StrayFiles(const std::string& folder) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!IsProjectFile(name)) stray.push_back(name);
    }
    return stray;
}

bool HasTemporaryFiles(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (platform::IsTemporaryFileName(entry.path().filename().string())) return true;
    return false;
}

// Waits until path exists, looking as often as it can so that the kill falls just after.
// Waits until the folder holds a staged file: a save is writing, before its journal (the staging
// of the project's hundreds of files takes far longer than the poll).
bool AwaitTemporaryFile(const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasTemporaryFiles(folder))
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

bool AwaitFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    struct stat info {};
    while (::stat(path.c_str(), &info) != 0)
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

// A child process saves the other state again and again, without pause, and is killed: in a
// third of the trials at a random moment, in a third as soon as it stages files (before the
// journal), in the rest as soon as a journal is in place (in the middle of the renames). Then the project is
// opened. It must be the old state or the new one, whole; a journal left behind means the save
// had decided, so the new one; and the open must leave no temporary or journal file behind. Both interruptions must have
// happened: a save rolled back (temporary files but no journal, the old state opens) and one
// rolled forward (a journal, the new state opens).
TEST_F(StoreTest, ASaveKilledAtAnyMomentLeavesOneWholeState) {
    Project& p = P();
    p.SetPath(Dir() + "demo.orn");
    for (int i = 0; i < kModules; ++i) {
        Module& m = p.AddModule(ModuleName(i));
        m.AddInPort(InPort("in", "int", IPoint(0, 16)));
        m.AddOutPort(OutPort("out", "int", IPoint(96, 16)));
    }
    SetState(p, 0);
    const auto started = std::chrono::steady_clock::now();
    p.Save();
    const auto saveTime = std::chrono::steady_clock::now() - started;
    const std::string journal = p.GetJournalFileName();
    GetProject() = Project();
    P().Open(Dir() + "demo.orn");
    ASSERT_EQ(StateOf(P()), 0);

    std::mt19937 random(1812);
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());
    bool rolledBack = false, rolledForward = false;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const bool atJournal = trial % 3 == 2;
        const bool atStaging = trial % 3 == 1;
        const int onDisk = StateOf(P());
        const pid_t child = ForkAfterReleases();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The same new state over and over: every save after the first writes what is on
            // disk already, so whichever save the kill interrupts, the old state or the new one
            // is the only sound outcome, and a journal can only promise the new one.
            try {
                SetState(GetProject(), 1 - onDisk);
                for (;;) GetProject().Save();
            } catch (...) {
            }
            ::_exit(1);
        }
        bool awaitedSeen = true;
        if (atJournal) awaitedSeen = AwaitFile(journal);
        else if (atStaging) awaitedSeen = AwaitTemporaryFile(folder.Path());
        else std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(awaitedSeen) << "no save of the child reached its journal or staged a file";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        const bool journalLeft = std::filesystem::exists(journal);
        const bool temporariesLeft = HasTemporaryFiles(folder.Path());
        GetProject() = Project();
        P().Open(Dir() + "demo.orn");
        const int state = StateOf(P());
        EXPECT_TRUE(state == onDisk || state == 1 - onDisk) << state;
        // A journal in place means the save had decided: the opening finishes it.
        if (journalLeft) {
            EXPECT_EQ(state, 1 - onDisk);
        }
        rolledForward |= journalLeft && state == 1 - onDisk;
        rolledBack |= !journalLeft && temporariesLeft && state == onDisk;
        EXPECT_EQ(StrayFiles(folder.Path()), std::vector<std::string>{});
    }
    EXPECT_TRUE(rolledBack) << "no kill fell before a journal was in place";
    EXPECT_TRUE(rolledForward) << "no kill fell while a journal was in place";
}

}  // namespace
}  // namespace QN::Designer
