#pragma once

// The fixture of the tests that build the small project of tests/data/msbuild with real g++: a
// library "sim" with one module and its test program "t1", against a stand-in kernel that the
// fixture compiles; and what those tests share (running programs, stand-ins for g++).

#include "designer/ide/ide_files.h"
#include "tools/msbuild/child_process.h"
#include "tools/msbuild/msbuild.h"
#include "support/temp_folder.h"
#include "target_paths.h"
#include "util/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace msbuild_test {

namespace fs = std::filesystem;
using QN::testing::ReadFileBytes;

inline constexpr char kUuid[] = "3f2b8c1e-5d4a-4b7e-9a61-0c2d3e4f5a6b";

// Runs argv in folder with both output streams in a file; returns the exit code and the output.
inline int RunCapturing(const std::vector<std::string>& argv, const fs::path& folder,
                        std::string& output) {
    const fs::path log = folder / "run.log";
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    output = ReadFileBytes(log);
    fs::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes an executable shell script that stands in for g++ (found first on PATH).
inline void WriteCompilerStandIn(const fs::path& folder, const std::string& body) {
    fs::create_directories(folder);
    const fs::path script = folder / "g++";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << "#!/bin/sh\n" << body;
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Writes folder/name.vcxproj of the given configuration type (Application, DynamicLibrary,
// StaticLibrary) that compiles the sources (file names in folder) and links the libraries, with
// its outputs in "out\" and its intermediate files in "obj\".
inline void WriteSourcesProject(const fs::path& folder, const std::string& name,
                                const std::string& type, const std::vector<std::string>& sources,
                                const std::vector<std::string>& libraries = {}) {
    fs::create_directories(folder);
    std::string items;
    for (const auto& source : sources) items += "    <ClCompile Include=\"" + source + "\" />\n";
    std::string dependencies;
    for (const auto& library : libraries) dependencies += library + ";";
    std::ofstream(folder / (name + ".vcxproj"), std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Project DefaultTargets=\"Build\" ToolsVersion=\"4.0\" "
           "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
           "  <ItemGroup Label=\"ProjectConfigurations\">\n"
           "    <ProjectConfiguration Include=\"Debug|Win32\" />\n"
           "  </ItemGroup>\n"
           "  <PropertyGroup>\n"
           "    <ConfigurationType>"
        << type
        << "</ConfigurationType>\n"
           "    <OutDir>out\\</OutDir>\n"
           "    <IntDir>obj\\</IntDir>\n"
           "  </PropertyGroup>\n"
           "  <ItemDefinitionGroup>\n"
           "    <Link>\n"
           "      <AdditionalDependencies>"
        << dependencies
        << "</AdditionalDependencies>\n"
           "    </Link>\n"
           "  </ItemDefinitionGroup>\n"
           "  <ItemGroup>\n"
        << items << "  </ItemGroup>\n</Project>\n";
}

// Our environment with folder first on PATH.
inline QN::util::Environment WithFirstOnPath(const fs::path& folder) {
    QN::util::Environment environment = QN::util::CurrentEnvironment();
    QN::util::PrependSearchPath(environment, "PATH", {folder.string()});
    return environment;
}

inline std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The g++ that PATH finds now, for a stand-in to hand on to.
inline std::string RealCompiler() {
    const char* path = getenv("PATH");
    for (const auto& folder : SplitColons(path ? path : "")) {
        const fs::path candidate = fs::path(folder) / "g++";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "g++";
}

// Waits until what the check looks for has come about; false when it has not within a minute
// (then something hangs, and the test says what it waited for).
template <typename Check>
bool WaitUntil(Check check) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!check()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class MsbuildBuild : public testing::Test {
protected:
    fs::path root_;
    fs::path sim_;

    void SetUp() override {
        root_ = fs::path(ORN_TEST_BINARY_DIR) / "work" /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(fs::path(ORN_TEST_DATA_DIR) / "msbuild", root_, fs::copy_options::recursive);
        sim_ = root_ / "sim";
        // The export macros are the designer's own, as every built project gets them.
        QN::Designer::IdeContext context;
        context.name = "sim";
        context.uuid = kUuid;
        context.directory = sim_.string() + "/";
        QN::Designer::WriteDllMacroFiles(context);
        // The stand-in kernel, laid out as ORN_lib/<configuration>/ for each tool chain's tag.
        const fs::path kernel = root_ / "kernel";
        const fs::path built = kernel / "orn.dll";
        ASSERT_TRUE(QN::msbuild::RunChild({"g++", "-shared", "-fPIC", "-Wl,-soname,orn.dll", "-o",
                                           built.string(), (kernel / "orn.cpp").string()})
                        .Succeeded());
        for (const char* tag : {"VC10", "VC8", "CB9"}) {
            for (const char* configuration : {"Debug", "DebugDll", "Release", "ReleaseDll"}) {
                const fs::path folder = kernel / tag / configuration;
                fs::create_directories(folder);
                fs::copy_file(built, folder / "orn.dll");
                std::ofstream(folder / "orn.lib") << "INPUT(-l:orn.dll)\n";
            }
        }
    }

    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }

    // Runs the msbuild program in the project folder, as the designer does.
    int Msbuild(const std::vector<std::string>& args, std::string* output = nullptr) {
        std::vector<std::string> argv{ORN_MSBUILD_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string text;
        const int code = RunCapturing(argv, sim_, text);
        if (output) *output = text;
        if (code != 0 && !output) ADD_FAILURE() << text;
        return code;
    }

    // Runs msbuild in this process and returns what it wrote (compiled files, outputs).
    std::string MsbuildHere(const std::vector<std::string>& args, int expectedCode = 0) {
        std::ostringstream out;
        EXPECT_EQ(QN::msbuild::RunMsbuild(args, out, QN::msbuild::RunChild), expectedCode)
            << out.str();
        return out.str();
    }

    std::string RunProgram(const fs::path& program) {
        std::string output;
        EXPECT_EQ(RunCapturing({program.string()}, root_, output), 0) << output;
        return output;
    }
};

}  // namespace msbuild_test
