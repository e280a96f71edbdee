// msbuild killed outright (kill -9) while its compilers or its linker run: nothing that it
// started, nor anything those started in turn, is left running.

#include "build_fixture.h"
#include "support/process_state.h"

#include <signal.h>
#include <sys/stat.h>

#include <set>
#include <utility>

using namespace msbuild_test;

namespace {

struct Running {
    pid_t pid;
    pid_t group;
    std::string program;  // the base name of its first argument
};

// Every process but the zombies, with its group and command line (arguments joined by NULs).
std::vector<std::pair<Running, std::string>> LiveProcesses() {
    std::vector<std::pair<Running, std::string>> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = QN::testing::ReadProcFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long parent = 0;
        long group = 0;
        fields >> state >> parent >> group;
        if (state == "Z") continue;
        const std::string command = QN::testing::ReadProcFile(entry.path() / "cmdline");
        const std::string first = command.substr(0, command.find('\0'));
        found.push_back({{static_cast<pid_t>(std::stol(name)), static_cast<pid_t>(group),
                          fs::path(first).filename()},
                         command});
    }
    return found;
}

// The processes, zombies aside, whose command line holds mark.
std::vector<Running> ProcessesMarked(const std::string& mark) {
    std::vector<Running> found;
    for (const auto& [process, command] : LiveProcesses())
        if (command.find(mark) != std::string::npos) found.push_back(process);
    return found;
}

std::size_t CountOf(const std::vector<Running>& processes, const std::string& program) {
    std::size_t count = 0;
    for (const auto& process : processes) count += process.program == program;
    return count;
}

// Whether a process, zombies aside, is in one of the groups.
bool AnyInGroups(const std::set<pid_t>& groups) {
    for (const auto& [process, command] : LiveProcesses())
        if (groups.count(process.group)) return true;
    return false;
}

}  // namespace

// Three compilers at once (/m:3), each held by a header that is a FIFO nobody writes, so that
// g++ and its cc1plus stay; or a link held by an input that is such a FIFO, so that g++, collect2
// and ld stay. msbuild is killed with SIGKILL, which it cannot catch: every process that was
// running for the build, in every process group they were in, ends all the same.
TEST_F(MsbuildBuild, ToolsEndWhenMsbuildIsKilledOutright) {
    const std::string mark = (root_ / ("held-" + std::to_string(getpid()))).string();
    const std::string header = mark + ".h";
    const std::string object = mark + ".o";
    ASSERT_EQ(mkfifo(header.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(object.c_str(), 0600), 0);
    const fs::path folder = root_ / "three";
    fs::create_directories(folder);
    std::vector<std::string> sources;
    for (const char* name : {"a", "b", "c", "d"}) {
        std::ofstream(folder / (std::string(name) + ".cpp"))
            << "int " << name << "() { return 1; }\n";
        sources.push_back(std::string(name) + ".cpp");
    }
    WriteSourcesProject(folder, "three", "DynamicLibrary", sources);

    const struct {
        const char* what;
        std::string compile;  // what the compiles are given in addition
        std::string link;
        std::vector<std::pair<std::string, std::size_t>> held;  // program, how many
    } rows[] = {
        {"compiling", " -include '" + header + "'", "", {{"g++", 3}, {"cc1plus", 3}}},
        {"linking", "", " '" + object + "'", {{"g++", 1}, {"collect2", 1}, {"ld", 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path standIn = root_ / (std::string(row.what) + "-held");
        WriteCompilerStandIn(standIn,
                             "case \" $* \" in\n"
                             "  *\" -c \"*) exec '" +
                                 RealCompiler() + "' \"$@\"" + row.compile +
                                 " ;;\n"
                                 "  *) exec '" +
                                 RealCompiler() + "' \"$@\"" + row.link +
                                 " ;;\n"
                                 "esac\n");
        const QN::util::Environment environment = WithFirstOnPath(standIn);
        QN::util::Process msbuild = QN::util::StartProcess(
            {ORN_MSBUILD_PROGRAM, "three.vcxproj", "/t:Rebuild", "/m:3"}, folder.string(),
            &environment, QN::util::StandardStreams::Redirected);
        ASSERT_TRUE(msbuild.Started());
        std::vector<Running> held;
        const bool holding = WaitUntil([&] {
            held = ProcessesMarked(mark);
            for (const auto& [program, count] : row.held)
                if (CountOf(held, program) < count) return false;
            return true;
        });
        ::kill(msbuild.Id(), SIGKILL);
        msbuild.WaitFor(-1);
        std::set<pid_t> groups;
        for (const auto& process : held) groups.insert(process.group);
        const bool ended = QN::testing::PollUntil(
            [&] { return ProcessesMarked(mark).empty() && !AnyInGroups(groups); });
        // Whatever is left is ended here, so that a failure leaves nothing behind.
        for (const auto& process : ProcessesMarked(mark)) ::kill(process.pid, SIGKILL);
        for (const pid_t group : groups) ::kill(-group, SIGKILL);
        EXPECT_TRUE(holding) << "the build never reached the held tools";
        EXPECT_TRUE(ended) << "a tool outlived msbuild";
    }
}
