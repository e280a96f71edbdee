#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
            name[0] == 'M')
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

// A child process saves the two states in turn, without pause, and is killed at a random
// moment; then the project is opened. It must be one state or the other, whole, and the open
// must leave no temporary or journal file behind.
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
    GetProject() = Project();
    P().Open(Dir() + "demo.orn");
    ASSERT_EQ(StateOf(P()), 0);

    std::mt19937 random(1812);
    std::uniform_int_distribution<long long> delay(0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());
    std::set<bool> changed;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int onDisk = StateOf(P());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (int state = 1 - onDisk;; state ^= 1) {
                    SetState(GetProject(), state);
                    GetProject().Save();
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        GetProject() = Project();
        P().Open(Dir() + "demo.orn");
        const int state = StateOf(P());
        EXPECT_NE(state, -1);
        changed.insert(state != onDisk);
        EXPECT_EQ(StrayFiles(folder.Path()), std::vector<std::string>{});
    }
    // Some kills fell before the child's first complete save, some after.
    EXPECT_EQ(changed, (std::set<bool>{false, true}));
}

}  // namespace
}  // namespace QN::Designer
