// A project's sources compile at once, each in one compiler run where one suffices, with each
// compiler's messages whole and in the order of the sources.

#include "build_fixture.h"
#include "util/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>

using namespace msbuild_test;

namespace {

// A static library of `count` sources s00.cpp, s01.cpp, ... in folder, each of which makes the
// compiler say two warnings of several lines, so that whether each file's messages stay together
// shows; the source `broken` has an error as well.
void WriteManySources(const fs::path& folder, int count, int broken) {
    fs::create_directories(folder);
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        const std::string name = (i < 10 ? "s0" : "s") + std::to_string(i);
        std::ofstream source(folder / (name + ".cpp"), std::ios::trunc);
        source << "#warning \"" << name << " begins\"\nint " << name << "() { return " << i
               << "; }\n#warning \"" << name << " ends\"\n";
        if (i == broken) source << "int broken() { return undeclared_name; }\n";
        sources.push_back(name + ".cpp");
    }
    WriteSourcesProject(folder, "many", "StaticLibrary", sources);
}

// The blocks of the output that start with a compiled file's name line ("  s07.cpp"), by that
// name, in the order written.
std::vector<std::pair<std::string, std::string>> Blocks(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> blocks;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2 && line.rfind("  s", 0) == 0 && line.find(' ', 2) == std::string::npos)
            blocks.emplace_back(line.substr(2), "");
        else if (!blocks.empty()) blocks.back().second += line + "\n";
    }
    return blocks;
}

}  // namespace

// A source with an error among many, compiled by one, three and one compiler per processor: the
// build fails; every file that was compiled is reported in the order of the sources, with all of
// its messages under its name and none of another's; and after the failure no further compiler
// starts, so no object appears for a source that lies beyond those that could already run. The
// compilers of the sources after the broken one are held until its failure is known, so that
// none of them has freed its place for a further source before, however the machine schedules
// them.
TEST_F(MsbuildBuild, AFailingSourceStopsFurtherCompilesAndTheMessagesStayWholeInOrder) {
    constexpr int kSources = 16;
    constexpr int kBroken = 2;
    const struct {
        const char* jobsSwitch;
        unsigned jobs;
    } rows[] = {{"/m:1", 1}, {"/m:3", 3}, {"/m", QN::util::AvailableThreads()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.jobsSwitch);
        const fs::path folder = root_ / "many";
        fs::remove_all(folder);
        WriteManySources(folder, kSources, kBroken);
        std::mutex lock;
        std::condition_variable known;
        bool failureKnown = false;
        QN::msbuild::Builder::sourceFailed = [&] {
            const std::lock_guard<std::mutex> hold(lock);
            failureKnown = true;
            known.notify_all();
        };
        // The sources after the broken one wait for its failure; those before it run free, as
        // the broken one starts only when a compiler is free.
        const auto held = [&](const std::vector<std::string>& argv) {
            const bool after = std::any_of(argv.begin(), argv.end(), [](const std::string& a) {
                const std::string name = fs::path(a).filename().string();
                return name.size() == 7 && name[0] == 's' && name.substr(3) == ".cpp" &&
                       std::stoi(name.substr(1, 2)) > kBroken;
            });
            if (after) {
                std::unique_lock<std::mutex> hold(lock);
                known.wait(hold, [&] { return failureKnown; });
            }
            return QN::msbuild::RunChild(argv);
        };
        std::ostringstream out;
        EXPECT_EQ(QN::msbuild::RunMsbuild(
                      {(folder / "many.vcxproj").string(), "/t:Build", row.jobsSwitch}, out, held),
                  1);
        QN::msbuild::Builder::sourceFailed = nullptr;
        const std::string output = out.str();
        EXPECT_NE(output.find("\nBuild FAILED.\n"), std::string::npos) << output;

        const auto blocks = Blocks(output);
        std::vector<std::string> names;
        for (const auto& [name, messages] : blocks) {
            names.push_back(name);
            const std::string stem = name.substr(0, name.size() - 4);
            EXPECT_NE(messages.find("warning: #warning \"" + stem + " begins\""), std::string::npos)
                << name << ":\n"
                << messages;
            EXPECT_NE(messages.find("warning: #warning \"" + stem + " ends\""), std::string::npos)
                << name << ":\n"
                << messages;
            std::istringstream lines(messages);
            for (std::string line; std::getline(lines, line);) {
                const size_t at = line.find(".cpp:");
                if (at != std::string::npos && at >= 3) {
                    EXPECT_EQ(line.substr(at - 3, 7), stem + ".cpp") << "in the block of " << name;
                }
            }
        }
        ASSERT_GE(names.size(), static_cast<size_t>(kBroken + 1)) << output;
        for (int i = 0; i <= kBroken; ++i) EXPECT_EQ(names[i], "s0" + std::to_string(i) + ".cpp");
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << output;
        EXPECT_NE(blocks[kBroken].second.find("undeclared_name"), std::string::npos) << output;

        for (int i = kBroken + static_cast<int>(row.jobs); i < kSources; ++i) {
            const std::string object = (i < 10 ? "obj/s0" : "obj/s") + std::to_string(i) + ".o";
            EXPECT_FALSE(fs::exists(folder / object)) << object << " after the failure";
        }
        EXPECT_FALSE(fs::exists(folder / "out/many.lib"));
    }
}

// With two compilers allowed, the second starts while the first runs: each compiler of sim's two
// sources waits until both have started (and gives up, failing the build, when it stays alone).
TEST_F(MsbuildBuild, CompilesTheSourcesOfAProjectAtOnce) {
    const fs::path gate = root_ / "gate";
    fs::create_directories(gate);
    WriteCompilerStandIn(
        root_ / "bin",
        "case \" $* \" in *\" -c \"*)\n"
        "  touch '" +
            (gate / "started.").string() +
            "'$$\n"
            "  n=0\n"
            "  while [ \"$(ls '" +
            gate.string() +
            "' | wc -l)\" -lt 2 ]; do\n"
            "    n=$((n+1)); [ $n -ge 500 ] && { echo 'compiled alone' >&2; exit 1; }\n"
            "    sleep 0.02\n"
            "  done;;\n"
            "esac\n"
            "exec '" +
            RealCompiler() + "' \"$@\"\n");
    const QN::util::Environment environment = WithFirstOnPath(root_ / "bin");
    const QN::util::ChildRun run = QN::util::RunToEnd(
        {ORN_MSBUILD_PROGRAM, "sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll", "/m:2"},
        sim_.string(), &environment, std::chrono::minutes(5));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("compiled alone"), std::string::npos) << run.output;
}

// A source whose text asks for no library compiles in one compiler run; one whose header asks
// for one (t1.cpp, through sim.h) is also preprocessed, to read which, and links against it.
TEST_F(MsbuildBuild, EachSourceCompilesInOneRunUnlessItsTextAsksForALibrary) {
    std::mutex lock;
    std::map<std::string, int> runs;
    const auto counting = [&](const std::vector<std::string>& argv) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            for (const auto& arg : argv)
                if (fs::path(arg).extension() == ".cpp") ++runs[fs::path(arg).filename()];
        }
        return QN::msbuild::RunChild(argv);
    };
    for (const char* project : {"sim.vcxproj", "t1.vcxproj"}) {
        std::ostringstream out;
        EXPECT_EQ(QN::msbuild::RunMsbuild(
                      {(sim_ / project).string(), "/t:Rebuild", "/p:Configuration=DebugDll"}, out,
                      counting),
                  0)
            << out.str();
    }
    const std::map<std::string, int> expected{
        {"Counter.cpp", 1}, {"dllmacro.cpp", 1}, {"t1.cpp", 2}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(RunProgram(sim_ / "VC10/DebugDll/t1.exe"), std::string("t1 20 ") + kUuid + "\n");
}

// One compiler or one per processor: the same files, byte for byte, and the same report.
TEST_F(MsbuildBuild, OneCompilerAndManyMakeTheSameFiles) {
    const auto snapshot = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(sim_)) {
            if (entry.is_regular_file() && entry.path().filename() != "run.log")
                files[fs::relative(entry.path(), sim_).string()] = ReadFileBytes(entry.path());
        }
        return files;
    };
    const auto rebuild = [this](const char* jobsSwitch) {
        std::string report;
        for (const char* project : {"sim.vcxproj", "t1.vcxproj"}) {
            std::string output;
            EXPECT_EQ(
                Msbuild({project, "/t:Rebuild", "/p:Configuration=DebugDll", jobsSwitch}, &output),
                0)
                << output;
            report += output;
        }
        return report;
    };
    const std::string one = rebuild("/m:1");
    const auto byOne = snapshot();
    const std::string many = rebuild("/m");
    EXPECT_EQ(one, many);
    EXPECT_TRUE(snapshot() == byOne);
}
