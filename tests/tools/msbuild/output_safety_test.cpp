// What a link or a compile that does not finish leaves: a full disk, a kill, a stop from the
// designer. The outputs of the build before stay whole and usable, and no half of a new one
// stands under an output's name.

#include "build_fixture.h"
#include "platform/atomic_file.h"
#include "support/small_disk.h"

#include <csignal>
#include <set>

using namespace msbuild_test;

namespace {

// The hidden temporary files that a write left below folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (QN::platform::IsTemporaryFileName(entry.path().filename().string()))
            found.push_back(entry.path().string());
    }
    return found;
}

bool IsLink(const std::vector<std::string>& argv) {
    return std::find(argv.begin(), argv.end(), "-c") == argv.end() &&
           std::find(argv.begin(), argv.end(), "-E") == argv.end();
}

// A g++ that, for the runs that `mode` matches in its arguments (" -c " for compiles, else
// links), writes a part of its output where -o points, notes its process in `gate`/pid.N and
// then hangs, as a tool does that is stopped or killed half way; every other run is the real
// compiler's.
void WriteHangingStandIn(const fs::path& folder, const fs::path& gate, bool compiles) {
    fs::create_directories(gate);
    const std::string match = compiles ? "*\" -c \"*" : "*\" -c \"*|*\" -E \"*";
    const std::string hang =
        "out=; prev=\n"
        "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
        "printf 'half of it' > \"$out\"\n"
        "echo $$ > '" +
        (gate / "pid.").string() +
        "'$$\n"
        "exec sleep 600\n";
    const std::string real = "exec '" + RealCompiler() + "' \"$@\"\n";
    WriteCompilerStandIn(
        folder, "case \" $* \" in " + match + ") " +
                    (compiles ? hang + ";;\n*) " + real : real + ";;\n*) " + hang) + ";;\nesac\n");
}

// The processes that the stand-in noted.
std::vector<pid_t> NotedProcesses(const fs::path& gate) {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator(gate)) {
        const std::string text = ReadFileBytes(entry.path());
        if (!text.empty() && text.back() == '\n') pids.push_back(std::stoi(text));
    }
    return pids;
}

}  // namespace

// The disk fills up just as the link starts, and the new library or program is larger than the
// old, so that the room the old one takes would not do: the link fails with the reason, and the
// output of the build before is still there, whole (a program still runs against it), as is its
// import library; no temporary file is left on the full disk.
TEST_F(MsbuildBuild, ALinkOntoAFullDiskKeepsTheOldOutputWhole) {
    const QN::testing::SmallDisk disk("16m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const fs::path outDir = disk.Folder().Path() + "/out";
    // sim.lib in its usual folder, for t1's header to find; everything else on the small disk.
    ASSERT_EQ(Msbuild({"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"}), 0);
    const auto build = [&](const char* project) {
        return std::vector<std::string>{(sim_ / project).string(), "/t:Build",
                                        "/p:Configuration=DebugDll",
                                        "/p:OutDir=" + outDir.string() + "/"};
    };
    MsbuildHere(build("t1.vcxproj"));
    const std::string expected = std::string("t1 20 ") + kUuid + "\n";
    ASSERT_EQ(RunProgram(outDir / "t1.exe"), expected);

    const auto fillingAtTheLink = [&disk](const std::vector<std::string>& argv) {
        if (IsLink(argv)) disk.Fill("filler");
        return QN::msbuild::RunChild(argv);
    };
    const struct {
        const char* project;
        const char* output;
        const char* source;  // what grows
    } rows[] = {
        {"t1.vcxproj", "t1.exe", "t1.cpp"},
        {"sim.vcxproj", "sim.dll", "Counter.cpp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output);
        const std::string before = ReadFileBytes(outDir / row.output);
        const std::string importBefore = ReadFileBytes(outDir / "sim.lib");
        ASSERT_FALSE(before.empty());
        std::ofstream(sim_ / row.source, std::ios::app)
            << "extern const char grown_" << fs::path(row.source).stem().string()
            << "[1 << 18] = {1};\n";
        std::ostringstream out;
        EXPECT_EQ(QN::msbuild::RunMsbuild(build(row.project), out, fillingAtTheLink), 1)
            << out.str();
        EXPECT_NE(out.str().find("No space left on device"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("Build FAILED."), std::string::npos) << out.str();
        EXPECT_TRUE(ReadFileBytes(outDir / row.output) == before) << "the old output changed";
        EXPECT_EQ(ReadFileBytes(outDir / "sim.lib"), importBefore);
        EXPECT_EQ(Temporaries(outDir), std::vector<std::string>{});
        fs::remove(disk.Folder() / "filler");
        EXPECT_EQ(RunProgram(outDir / "t1.exe"), expected);
    }
}

// SIGKILL while the library or the program links (to the build and to the linker, as a user's
// kill or the out-of-memory killer would): the output of the build before stays whole and the
// program runs; the next build cleans up after the killed one and links anew.
TEST_F(MsbuildBuild, AKilledLinkKeepsTheOldOutputWhole) {
    const std::vector<std::string> build{"t1.vcxproj", "/t:Build", "/p:Configuration=DebugDll"};
    ASSERT_EQ(Msbuild(build), 0);
    const fs::path outDir = sim_ / "VC10/DebugDll";
    const std::string expected = std::string("t1 20 ") + kUuid + "\n";
    const fs::path standIn = root_ / "hanging-linker";
    const fs::path gate = root_ / "gate";
    WriteHangingStandIn(standIn, gate, false);
    const QN::util::Environment environment = WithFirstOnPath(standIn);

    const struct {
        const char* project;
        const char* output;
        const char* linkSignature;
    } rows[] = {
        {"sim.vcxproj", "sim.dll", "obj/sim/VC10/DebugDll/sim.dll.cmd"},
        {"t1.vcxproj", "t1.exe", "obj/t1/VC10/DebugDll/t1.exe.cmd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output);
        fs::remove_all(gate);
        fs::create_directories(gate);
        const std::string before = ReadFileBytes(outDir / row.output);
        fs::remove(sim_ / row.linkSignature);  // it links again
        QN::util::Process msbuild = QN::util::StartProcess(
            {ORN_MSBUILD_PROGRAM, row.project, "/t:Build", "/p:Configuration=DebugDll"},
            sim_.string(), &environment);
        ASSERT_TRUE(msbuild.Started());
        const bool linking = WaitUntil([&] { return !NotedProcesses(gate).empty(); });
        msbuild.Kill();
        for (const pid_t linker : NotedProcesses(gate)) ::kill(-linker, SIGKILL);
        ASSERT_TRUE(linking);

        EXPECT_TRUE(ReadFileBytes(outDir / row.output) == before) << "the old output changed";
        EXPECT_EQ(RunProgram(outDir / "t1.exe"), expected);
        EXPECT_EQ(Msbuild(build), 0);
        EXPECT_EQ(Temporaries(outDir), std::vector<std::string>{});
        EXPECT_EQ(RunProgram(outDir / "t1.exe"), expected);
    }
}

// The designer's Cancel: SIGTERM to msbuild's process group while compilers or the linker run.
// They run in groups of their own, so msbuild must end them: none is left running, and no half
// of an object or of the output stands under its name (the old output stays whole).
TEST_F(MsbuildBuild, AStoppedBuildEndsItsToolsAndLeavesNoHalfFile) {
    ASSERT_EQ(Msbuild({"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"}), 0);
    const fs::path outDir = sim_ / "VC10/DebugDll";
    const fs::path objDir = sim_ / "obj/sim/VC10/DebugDll";
    const struct {
        bool compiles;
        const char* target;
    } rows[] = {{false, "/t:Build"}, {true, "/t:Rebuild"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.compiles ? "compiling" : "linking");
        const fs::path standIn = root_ / (row.compiles ? "hanging-compiler" : "hanging-linker");
        const fs::path gate = root_ / "gate";
        fs::remove_all(gate);
        WriteHangingStandIn(standIn, gate, row.compiles);
        const QN::util::Environment environment = WithFirstOnPath(standIn);
        const std::string before = ReadFileBytes(outDir / "sim.dll");
        fs::remove(objDir / "sim.dll.cmd");  // it links again

        QN::util::Process msbuild = QN::util::StartProcess(
            {ORN_MSBUILD_PROGRAM, "sim.vcxproj", row.target, "/p:Configuration=DebugDll"},
            sim_.string(), &environment);
        ASSERT_TRUE(msbuild.Started());
        const bool running = WaitUntil([&] { return !NotedProcesses(gate).empty(); });
        msbuild.SignalGroup(SIGTERM);
        const bool ended = WaitUntil([&] { return msbuild.HasEnded(); });
        if (!ended) msbuild.Kill();
        msbuild.WaitFor(-1);
        std::vector<pid_t> leftRunning;
        for (const pid_t tool : NotedProcesses(gate)) {
            if (::kill(tool, 0) == 0) {
                leftRunning.push_back(tool);
                ::kill(-tool, SIGKILL);
            }
        }
        ASSERT_TRUE(running);
        EXPECT_TRUE(ended);
        EXPECT_EQ(msbuild.TermSignal(), std::optional<int>(SIGTERM));
        EXPECT_EQ(leftRunning, std::vector<pid_t>{});
        EXPECT_EQ(Temporaries(sim_), std::vector<std::string>{});
        if (row.compiles) {
            for (const auto& entry : fs::directory_iterator(objDir))
                EXPECT_NE(entry.path().extension(), ".o") << entry.path();
        } else {
            EXPECT_TRUE(ReadFileBytes(outDir / "sim.dll") == before) << "the old output changed";
        }
    }
}

// The designer's Cancel while three compilers run at once: the stop ends them all, and the output
// says once that the build was stopped, not for each compiler that it was killed by a signal.
TEST_F(MsbuildBuild, AStopIsSaidOnceForTheBuildNotForEachCompiler) {
    const fs::path folder = root_ / "three";
    std::vector<std::string> sources;
    for (const char* name : {"a", "b", "c"}) {
        fs::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".cpp"))
            << "int " << name << "() { return 1; }\n";
        sources.push_back(std::string(name) + ".cpp");
    }
    WriteSourcesProject(folder, "three", "StaticLibrary", sources);
    const fs::path standIn = root_ / "hanging-compiler";
    const fs::path gate = root_ / "gate";
    WriteHangingStandIn(standIn, gate, true);
    const QN::util::Environment environment = WithFirstOnPath(standIn);

    QN::util::RunWatch watch;
    // The Cancel comes once all three compilers hang.
    watch.stop = [&gate] { return NotedProcesses(gate).size() == 3; };
    const QN::util::ChildRun run =
        QN::util::RunToEnd({ORN_MSBUILD_PROGRAM, "three.vcxproj", "/t:Build", "/m:3"},
                           folder.string(), &environment, std::chrono::minutes(5), watch);
    ASSERT_TRUE(run.stopped) << run.output;
    const auto count = [&run](const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = run.output.find(part); at != std::string::npos;
             at = run.output.find(part, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("was killed by signal"), 0u) << run.output;
    EXPECT_EQ(count("error: the build was stopped\n"), 1u) << run.output;
}
