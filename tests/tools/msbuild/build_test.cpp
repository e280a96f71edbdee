// Builds the small project of tests/data/msbuild with real g++: a library "sim" with one module
// and its test program "t1", against a stand-in kernel that the fixture compiles.

#include "build_fixture.h"
#include "support/small_disk.h"

#include <regex>

namespace fs = std::filesystem;
using QN::testing::ReadFileBytes;
using namespace msbuild_test;

TEST_F(MsbuildBuild, BuildsTheLibraryAndTheTestProgramOfEveryProjectKind) {
    struct Row {
        std::vector<std::string> library;
        std::vector<std::string> test;
        const char* program;
    };
    const Row rows[] = {
        {{"sim.vcxproj", "/p:Platform=Win32", "/v:m", "/m", "/ds", "/t:Rebuild",
          "/p:Configuration=DebugDll"},
         {"t1.vcxproj", "/p:Platform=Win32", "/v:m", "/m", "/ds", "/t:Rebuild",
          "/p:Configuration=DebugDll"},
         "VC10/DebugDll/t1.exe"},
        {{"sim.vcxproj", "/p:Platform=Win32", "/v:m", "/m", "/ds", "/t:Build",
          "/p:Configuration=Debug"},
         {"t1.vcxproj", "/p:Platform=Win32", "/v:m", "/m", "/ds", "/t:Build",
          "/p:Configuration=Debug"},
         "VC10/Debug/t1.exe"},
        {{"sim.vcproj", "/p:Platform=Win32", "/v:m", "/t:Rebuild", "/p:Configuration=DebugDll"},
         {"t1.vcproj", "/p:Platform=Win32", "/v:m", "/t:Rebuild", "/p:Configuration=DebugDll"},
         "VC8/DebugDll/t1.exe"},
        {{"sim_dll.cbproj", "/p:Platform=Win32", "/v:m", "/t:Make", "/p:config=Debug"},
         {"t1_dll.cbproj", "/p:Platform=Win32", "/v:m", "/t:Make", "/p:config=Debug"},
         "CB9/DebugDll/t1.exe"},
        {{"sim_lib.cbproj", "/p:Platform=Win32", "/v:m", "/t:Build", "/p:config=Release"},
         {"t1_lib.cbproj", "/p:Platform=Win32", "/v:m", "/t:Build", "/p:config=Release"},
         "CB9/Release/t1.exe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        ASSERT_EQ(Msbuild(row.library), 0);
        ASSERT_EQ(Msbuild(row.test), 0);
        EXPECT_EQ(RunProgram(sim_ / row.program), std::string("t1 20 ") + kUuid + "\n");
    }
}

TEST_F(MsbuildBuild, OutputsKeepTheirWindowsNamesAsElfFiles) {
    ASSERT_EQ(Msbuild({"t1.vcxproj", "/p:Platform=Win32", "/t:Build", "/p:Configuration=DebugDll"}),
              0);
    ASSERT_EQ(Msbuild({"sim.vcxproj", "/p:Platform=Win32", "/t:Build", "/p:Configuration=Debug"}),
              0);
    const auto elfType = [](const fs::path& path) {
        const std::string bytes = ReadFileBytes(path);
        if (bytes.size() < 18 || bytes.compare(0, 4,
                                               "\x7f"
                                               "ELF") != 0)
            return -1;
        return static_cast<int>(static_cast<unsigned char>(bytes[16]));
    };
    constexpr int kSharedObject = 3;  // ET_DYN: shared objects and position-independent programs
    EXPECT_EQ(elfType(sim_ / "VC10/DebugDll/sim.dll"), kSharedObject);
    EXPECT_EQ(elfType(sim_ / "VC10/DebugDll/t1.exe"), kSharedObject);
    EXPECT_EQ(ReadFileBytes(sim_ / "VC10/DebugDll/sim.lib"), "INPUT(-l:sim.dll)\n");
    EXPECT_EQ(ReadFileBytes(sim_ / "VC10/Debug/sim.lib").substr(0, 8), "!<arch>\n");
    // The project reference built the library first; the run path finds it and the kernel.
    EXPECT_EQ(RunProgram(sim_ / "VC10/DebugDll/t1.exe"), std::string("t1 20 ") + kUuid + "\n");
}

// A file name on this system may hold ":": the import stub and the soname name the whole output.
TEST_F(MsbuildBuild, OutputNamesMayHoldAColon) {
    ASSERT_EQ(
        Msbuild({"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll", "/p:TargetName=sim:2"}),
        0);
    EXPECT_TRUE(fs::exists(sim_ / "VC10/DebugDll/sim:2.dll"));
    EXPECT_EQ(ReadFileBytes(sim_ / "VC10/DebugDll/sim:2.lib"), "INPUT(-l:sim:2.dll)\n");
}

// A file the build keeps for itself that does not reach the disk fails the build and says which
// and why: the library list of t1.cpp (it names sim.lib) written where every byte is refused, as
// on a full disk, which the writer learns only when it closes the file.
TEST_F(MsbuildBuild, AnIntermediateFileThatCannotBeWrittenFailsTheBuild) {
    const std::vector<std::string> build{"t1.vcxproj", "/t:Build", "/p:Configuration=DebugDll"};
    ASSERT_EQ(Msbuild(build), 0);
    fs::path libs;
    for (const auto& entry : fs::recursive_directory_iterator(sim_))
        if (entry.path().filename() == "t1.libs") libs = entry.path();
    ASSERT_FALSE(libs.empty());
    ASSERT_NE(ReadFileBytes(libs), "");
    fs::remove(libs);
    fs::create_symlink("/dev/full", libs);
    fs::remove(fs::path(libs).replace_extension(".cmd"));  // t1.cpp compiles again
    std::string output;
    EXPECT_NE(Msbuild(build, &output), 0) << output;
    EXPECT_NE(output.find("t1.libs: No space left on device"), std::string::npos) << output;
}

// A kernel folder that holds ";" stays one folder where the project files quote it, for the
// include and the library folders of every kind of project file.
TEST_F(MsbuildBuild, AQuotedFolderWithASemicolonIsOneFolder) {
    fs::rename(root_ / "kernel", root_ / "SDK;v2");
    for (const auto& entry : fs::directory_iterator(sim_)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".vcxproj" && extension != ".vcproj" && extension != ".cbproj") continue;
        const bool quotedAlready = extension == ".vcproj";  // written as &quot;...&quot;
        const std::string text = std::regex_replace(
            ReadFileBytes(entry.path()),
            std::regex(quotedAlready ? R"(\.\.\\kernel)" : R"(\.\.\\kernel([^;<&"]*))"),
            quotedAlready ? R"(..\SDK;v2)" : R"("..\SDK;v2$1")");
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
    const struct {
        std::vector<std::string> library, test;
        const char* program;
    } rows[] = {
        {{"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"},
         {"t1.vcxproj", "/t:Build", "/p:Configuration=DebugDll"},
         "VC10/DebugDll/t1.exe"},
        {{"sim.vcproj", "/t:Build", "/p:Configuration=DebugDll"},
         {"t1.vcproj", "/t:Build", "/p:Configuration=DebugDll"},
         "VC8/DebugDll/t1.exe"},
        {{"sim_dll.cbproj", "/t:Make", "/p:config=Debug"},
         {"t1_dll.cbproj", "/t:Make", "/p:config=Debug"},
         "CB9/DebugDll/t1.exe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        std::string output;
        ASSERT_EQ(Msbuild(row.library, &output), 0) << output;
        ASSERT_EQ(Msbuild(row.test, &output), 0) << output;
        EXPECT_EQ(RunProgram(sim_ / row.program), std::string("t1 20 ") + kUuid + "\n");
    }
}

TEST_F(MsbuildBuild, BuildIsIncrementalAndRebuildIsNot) {
    const std::string project = (sim_ / "sim.vcxproj").string();
    const std::vector<std::string> build{project, "/t:Build", "/p:Configuration=DebugDll"};
    const fs::path dll = sim_ / "VC10/DebugDll/sim.dll";

    std::string out = MsbuildHere(build);
    EXPECT_NE(out.find("  dllmacro.cpp\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Counter.cpp\n"), std::string::npos) << out;
    const auto built = fs::last_write_time(dll);

    out = MsbuildHere(build);
    EXPECT_EQ(out.find(".cpp\n"), std::string::npos) << out;
    EXPECT_EQ(fs::last_write_time(dll), built);

    // A header that only Counter.cpp includes makes only Counter.cpp compile again.
    fs::last_write_time(sim_ / "Counter.h",
                        fs::file_time_type::clock::now() + std::chrono::seconds(2));
    out = MsbuildHere(build);
    EXPECT_EQ(out.find("dllmacro.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("  Counter.cpp\n"), std::string::npos) << out;
    EXPECT_NE(fs::last_write_time(dll), built);

    out = MsbuildHere({project, "/t:Rebuild", "/p:Configuration=DebugDll"});
    EXPECT_NE(out.find("  dllmacro.cpp\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Counter.cpp\n"), std::string::npos) << out;

    MsbuildHere({project, "/t:Clean", "/p:Configuration=DebugDll"});
    EXPECT_FALSE(fs::exists(dll));
    EXPECT_FALSE(fs::exists(sim_ / "VC10/DebugDll/sim.lib"));
}

TEST_F(MsbuildBuild, ReportsCompilerErrorsAndBuildsAgainOnceMended) {
    const std::string good = ReadFileBytes(sim_ / "Counter.cpp");
    std::ofstream(sim_ / "Counter.cpp", std::ios::app)
        << "int broken() { return undeclared_name; }\n";
    std::string output;
    EXPECT_EQ(Msbuild({"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"}, &output), 1);
    EXPECT_NE(output.find("Counter.cpp:4:"), std::string::npos) << output;
    EXPECT_NE(output.find("undeclared_name"), std::string::npos) << output;
    EXPECT_NE(output.find("Build FAILED."), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(sim_ / "VC10/DebugDll/sim.dll"));

    std::ofstream(sim_ / "Counter.cpp", std::ios::trunc) << good;
    EXPECT_EQ(Msbuild({"sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"}, &output), 0)
        << output;
    EXPECT_NE(output.find("Build succeeded."), std::string::npos) << output;
}

TEST_F(MsbuildBuild, NamesALibraryThatNoLibraryFolderHolds) {
    // The test program's header asks for sim.lib, which is not built yet.
    std::string output;
    EXPECT_EQ(Msbuild({"t1.vcproj", "/t:Build", "/p:Configuration=DebugDll"}, &output), 1);
    EXPECT_NE(output.find("error: cannot find library \"sim.lib\" in the library folders:"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find((root_ / "kernel/VC8/DebugDll").string()), std::string::npos) << output;
}

// A compiler that something else killed (the out-of-memory killer, a user) says nothing itself:
// msbuild says which signal ended it.
TEST_F(MsbuildBuild, ACompilerKilledByASignalIsNamedWithTheSignal) {
    const fs::path standIn = root_ / "killed-compiler";
    WriteCompilerStandIn(standIn, "kill -KILL $$\n");
    const QN::util::Environment environment = WithFirstOnPath(standIn);
    const QN::util::ChildRun run = QN::util::RunToEnd(
        {ORN_MSBUILD_PROGRAM, "sim.vcxproj", "/t:Build", "/p:Configuration=DebugDll"},
        sim_.string(), &environment, std::chrono::minutes(2));
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: g++ was killed by signal 9 (Killed)\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Build FAILED."), std::string::npos) << run.output;
}

// The import library lands on a disk that fills up while the library links: the build fails
// with the reason, and the file is what it was before (none, or the old one), never half or empty.
TEST_F(MsbuildBuild, AnImportLibraryThatCannotBeWrittenIsNamedWithTheReasonAndLeftAsItWas) {
    const QN::testing::SmallDisk disk("16m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string outDir = disk.Folder().Path() + "/out/";
    const std::vector<std::string> build{(sim_ / "sim.vcxproj").string(), "/t:Build",
                                         "/p:Configuration=DebugDll", "/p:OutDir=" + outDir};
    const fs::path importLibrary = outDir + "sim.lib";
    MsbuildHere(build);
    ASSERT_EQ(ReadFileBytes(importLibrary), "INPUT(-l:sim.dll)\n");

    // The disk fills up once the link has written the library.
    const auto fillingAfterTheLink = [&disk](const std::vector<std::string>& argv) {
        const QN::msbuild::ChildEnd end = QN::msbuild::RunChild(argv);
        if (std::find(argv.begin(), argv.end(), "-shared") != argv.end()) disk.Fill("filler");
        return end;
    };
    const fs::path linkSignature = sim_ / "obj/sim/VC10/DebugDll/sim.dll.cmd";
    for (const bool hadOne : {false, true}) {
        SCOPED_TRACE(hadOne ? "an older import library" : "none before");
        fs::remove(disk.Folder() / "filler");
        if (hadOne) std::ofstream(importLibrary, std::ios::trunc) << "INPUT(-l:old.dll)\n";
        else fs::remove(importLibrary);
        fs::remove(linkSignature);  // the library links again
        // Without an old library, whose space its replacement would free, the disk stays full.
        fs::remove(outDir + "sim.dll");
        std::ostringstream out;
        EXPECT_EQ(QN::msbuild::RunMsbuild(build, out, fillingAfterTheLink), 1) << out.str();
        EXPECT_NE(out.str().find("error: cannot write " + importLibrary.string() +
                                 ": No space left on device\n"),
                  std::string::npos)
            << out.str();
        if (hadOne) EXPECT_EQ(ReadFileBytes(importLibrary), "INPUT(-l:old.dll)\n");
        else EXPECT_FALSE(fs::exists(importLibrary));
        for (const auto& entry : fs::directory_iterator(outDir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "sim.dll" || name == "sim.lib" || name == ".msbuild.lock") << name;
        }
    }
    fs::remove(disk.Folder() / "filler");
    MsbuildHere(build);
    EXPECT_EQ(ReadFileBytes(importLibrary), "INPUT(-l:sim.dll)\n");
}

// Two builds of one output folder at once, as two programs: the second says that it waits for
// the first and starts once the first has finished, and both succeed (without the wait, the
// second's Rebuild removes the first's files under it).
TEST_F(MsbuildBuild, ASecondBuildOfAnOutputFolderWaitsForTheFirst) {
    // The compiler waits at a gate, so that the first build is surely under way when the second
    // starts.
    const fs::path gate = root_ / "gate";
    fs::create_directories(gate);
    WriteCompilerStandIn(gate / "bin", "touch '" + (gate / "compiling").string() +
                                           "'\nwhile [ ! -e '" + (gate / "open").string() +
                                           "' ]; do sleep 0.02; done\nexec '" + RealCompiler() +
                                           "' \"$@\"\n");
    const QN::util::Environment environment = WithFirstOnPath(gate / "bin");

    const auto start = [&](const char* log) {
        std::vector<std::string> argv{ORN_MSBUILD_PROGRAM, "t1.vcxproj", "/t:Rebuild",
                                      "/p:Configuration=DebugDll"};
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        std::vector<std::string> variables;
        for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, sim_.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (root_ / log).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return started == 0 ? pid : -1;
    };
    const auto finish = [](pid_t pid) {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };

    const pid_t first = start("first.log");
    ASSERT_GT(first, 0);
    const bool firstCompiles = WaitUntil([&] { return fs::exists(gate / "compiling"); });
    const pid_t second = firstCompiles ? start("second.log") : -1;
    const std::string waiting =
        "waiting for another build of " + (sim_ / "VC10/DebugDll").string() + "\n";
    const bool secondWaits =
        second > 0 && WaitUntil([&] {
            return ReadFileBytes(root_ / "second.log").find(waiting) != std::string::npos;
        });
    std::ofstream(gate / "open").flush();
    const int firstCode = finish(first);
    const int secondCode = finish(second);
    EXPECT_TRUE(firstCompiles);
    EXPECT_TRUE(secondWaits) << ReadFileBytes(root_ / "second.log");
    EXPECT_EQ(firstCode, 0) << ReadFileBytes(root_ / "first.log");
    EXPECT_EQ(secondCode, 0) << ReadFileBytes(root_ / "second.log");
    EXPECT_EQ(ReadFileBytes(root_ / "first.log").find("waiting"), std::string::npos);
    EXPECT_EQ(RunProgram(sim_ / "VC10/DebugDll/t1.exe"), std::string("t1 20 ") + kUuid + "\n");
}
