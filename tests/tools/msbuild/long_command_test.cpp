// Command lines longer than the system lets a program start with, and tools that cannot be
// started at all: the build goes through, or says why it could not.

#include "build_fixture.h"

#include <unistd.h>

using namespace msbuild_test;

namespace {

QN::util::ChildRun RunMsbuildWith(const std::vector<std::string>& args, const fs::path& folder,
                                  const QN::util::Environment& environment) {
    std::vector<std::string> argv{ORN_MSBUILD_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return QN::util::RunToEnd(argv, folder.string(), &environment, std::nullopt);
}

}  // namespace

// More libraries in a deep folder than one command line can name (15 folder names of 240
// characters: each path is some 3,700 bytes long), linked into a program and into a shared
// library: g++ reads its arguments from a response file in the intermediate folder, the output is
// made (the program runs), and the response file is gone afterwards. The libraries are empty
// archives, so that only the link takes time.
TEST_F(MsbuildBuild, ALinkLongerThanTheSystemTakesGoesThroughAResponseFile) {
    const fs::path folder = root_ / "long";
    std::string deep = "libs";
    for (int i = 0; i < 15; ++i) deep += "/" + std::string(240, 'd');
    fs::create_directories(folder / deep);
    std::ofstream(folder / "main.cpp") << "int main() { return 0; }\n";
    const fs::path empty = root_ / "empty.lib";
    ASSERT_TRUE(QN::msbuild::RunChild({"ar", "rcs", empty.string()}).Succeeded());
    const std::size_t each = deep.size() + 10;
    const std::size_t count = static_cast<std::size_t>(sysconf(_SC_ARG_MAX)) / each + 50;
    std::vector<std::string> libraries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string library = deep + "/l" + std::to_string(i) + ".lib";
        fs::copy_file(empty, folder / library);
        libraries.push_back(library);
    }

    const struct {
        const char* type;
        const char* output;
    } rows[] = {{"Application", "long.exe"}, {"DynamicLibrary", "long.dll"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        WriteSourcesProject(folder, "long", row.type, {"main.cpp"}, libraries);
        const QN::util::ChildRun run =
            RunMsbuildWith({"long.vcxproj", "/t:Build"}, folder, QN::util::CurrentEnvironment());
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find("Build succeeded."), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(folder / "out" / row.output));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder / "obj"))
            if (entry.path().extension() == ".rsp") left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
    std::string output;
    EXPECT_EQ(RunCapturing({(folder / "out/long.exe").string()}, folder, output), 0) << output;
}

// A compiler that cannot be started is named with the system's reason: none on the search path,
// or one that may not be run.
TEST_F(MsbuildBuild, ACompilerThatCannotBeStartedIsNamedWithTheReason) {
    const fs::path folder = root_ / "unstartable";
    fs::create_directories(folder);
    std::ofstream(folder / "a.cpp") << "int a() { return 1; }\n";
    WriteSourcesProject(folder, "one", "StaticLibrary", {"a.cpp"});
    const fs::path notRunnable = root_ / "not-runnable";
    WriteCompilerStandIn(notRunnable, "exit 0\n");
    fs::permissions(notRunnable / "g++", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path nothing = root_ / "nothing";
    fs::create_directories(nothing);

    const struct {
        fs::path searched;
        const char* line;
    } rows[] = {{nothing, "error: cannot run g++: No such file or directory"},
                {notRunnable, "error: cannot run g++: Permission denied"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        QN::util::Environment environment = QN::util::CurrentEnvironment();
        environment["PATH"] = row.searched.string();
        const QN::util::ChildRun run =
            RunMsbuildWith({"one.vcxproj", "/t:Rebuild"}, folder, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(std::string(row.line) + "\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Build FAILED."), std::string::npos) << run.output;
    }
}
