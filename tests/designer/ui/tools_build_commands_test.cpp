// The build command's msbuild lines, the test runner's paths, time-out text and environment, and
// the output area's line rules: tables of the decisions, without a child process.

#include "designer/ui/logic/build_commands.h"
#include "designer/ui/logic/build_run.h"
#include "designer/ui/logic/output_lines.h"
#include "designer/ui/logic/test_run.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace QN::ui;

namespace {

// Builds a TargetSet indexed by each Target's integer value, with every target that is not listed
// left false; for example, Targets({Target::Release}) sets only Release's slot.
TargetSet Targets(std::initializer_list<Target> ticked) {
    TargetSet set{};
    for (const Target target : ticked) set[static_cast<std::size_t>(target)] = true;
    return set;
}

// Turns each argument list into its one-line display text, so that whole command lists can be
// compared as strings.
std::vector<std::string> Texts(const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::string> texts;
    for (const auto& arguments : commands) texts.push_back(MsbuildCommandText(arguments));
    return texts;
}

// Four modules: Lib is not a test, and pkg::TestP is skipped, so only TestA and TestB should get
// command lines of their own after the project's line.
QN::Designer::Project TwoTestProject() {
    QN::Designer::Project project;
    project.name = "demo";
    project.modules.resize(4);
    project.modules[0].name = "Lib";
    project.modules[1].name = "TestA";
    project.modules[1].test = true;
    project.modules[2].name = "pkg::TestP";  // a package module is never built here
    project.modules[2].test = true;
    project.modules[3].name = "TestB";
    project.modules[3].test = true;
    return project;
}

}  // namespace

// The rows cover each kind: kinds 8 and 9 name a .vcproj without /m /ds, kinds 10 and 11 name a
// .vcxproj with /m /ds (11 on x64), and kinds 20 and 21 name a .cbproj chosen by target. Clean
// picks Rebuild over Build for the first group and Build over Make for the cbproj kinds.
TEST(BuildCommands, LinesPerKindTargetAndCleanBuild) {
    struct Row {
        int kind;
        Target target;
        bool clean;
        std::string expected;  // "" when nothing is issued
    };
    const Row rows[] = {
        {8, Target::DebugDll, true, "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll"},
        {9, Target::Release, false, "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Build /p:Configuration=Release"},
        {10, Target::DebugDll, false,
         "msbuild \"demo.vcxproj\" /p:Platform=Win32 /v:m /m /ds /t:Build /p:Configuration=DebugDll"},
        {11, Target::ReleaseDll, true,
         "msbuild \"demo.vcxproj\" /p:Platform=x64 /v:m /m /ds /t:Rebuild /p:Configuration=ReleaseDll"},
        {10, Target::Debug, true, "msbuild \"demo.vcxproj\" /p:Platform=Win32 /v:m /m /ds /t:Rebuild /p:Configuration=Debug"},
        {8, Target::DebugBpl, true, ""},
        {11, Target::ReleaseBpl, false, ""},
        {20, Target::DebugDll, false, "msbuild \"demo_dll.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug"},
        {20, Target::DebugDll, true, "msbuild \"demo_dll.cbproj\" /p:Platform=Win32 /v:m /t:Build /p:config=Debug"},
        {20, Target::Release, true, "msbuild \"demo_lib.cbproj\" /p:Platform=Win32 /v:m /t:Build /p:config=Release"},
        {21, Target::ReleaseBpl, false, "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Release"},
        {20, Target::DebugBpl, false, "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug"},
    };
    // When no command is issued, the optional is empty and the row's expected text is "".
    for (const auto& row : rows) {
        const auto arguments = MsbuildArguments(row.kind, "demo", row.target, row.clean);
        EXPECT_EQ(arguments ? MsbuildCommandText(*arguments) : "", row.expected)
            << row.kind << " " << ConfigurationFolder(row.target);
    }
}

// The project's own line comes first, then TestA and TestB in module order; Lib and pkg::TestP get
// none.
TEST(BuildCommands, ProjectFirstThenTestModulesInBuildOrder) {
    const auto project = TwoTestProject();
    EXPECT_EQ(Texts(BuildCommandArguments(project, 8, Targets({Target::DebugDll}), true)),
              (std::vector<std::string>{
                  "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
                  "msbuild \"TestA.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
                  "msbuild \"TestB.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll",
              }));
    // Targets go in the build's own order (Release before the package targets), Bpl skipped for
    // Visual C++.
    const auto all = Targets({Target::DebugBpl, Target::Release, Target::DebugDll, Target::ReleaseBpl});
    // Kind 20 with four targets gives four lines for the project and four each for TestA and
    // TestB, making 12. The first four follow the build order (DebugDll, Release, DebugBpl,
    // ReleaseBpl), not the order in which the targets were ticked.
    const auto lines = Texts(BuildCommandArguments(project, 20, all, false));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "msbuild \"demo_dll.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug");
    EXPECT_EQ(lines[1], "msbuild \"demo_lib.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Release");
    EXPECT_EQ(lines[2], "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug");
    EXPECT_EQ(lines[3], "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Release");
    EXPECT_EQ(lines[4], "msbuild \"TestA_dll.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug");
    // Kind 10 drops both Bpl targets, so two targets across three projects give 6 lines.
    EXPECT_EQ(BuildCommandArguments(project, 10, all, false).size(), 6u);
}

TEST(BuildCommands, NamesNeverBecomeSwitchesOrCommands) {
    // Each piece is one argument; a name starting with "-" goes through the current folder.
    const auto arguments = *MsbuildArguments(10, "-rf; x \"y\"", Target::DebugDll, true);
    // The argument carries the "./" prefix while the display text keeps the plain name. The seven
    // pieces are the file and six switches, so the spaces, semicolon and quotes in the name never
    // split it.
    EXPECT_EQ(arguments.front(), "./-rf; x \"y\".vcxproj");
    EXPECT_EQ(arguments.size(), 7u);
    EXPECT_EQ(MsbuildCommandText(arguments),
              "msbuild \"-rf; x \"y\".vcxproj\" /p:Platform=Win32 /v:m /m /ds /t:Rebuild /p:Configuration=DebugDll");
}

// The msbuild folder loses its trailing slash and goes in front of the base PATH. BDS is added
// only for kind 20, with the trailing backslash stripped, and the other entries pass through
// unchanged.
TEST(BuildEnvironment, MsbuildFolderFirstAndBdsForCppBuilder) {
    BuildSetting setting;
    setting.base = {{"PATH", "/usr/bin:/bin"}, {"HOME", "/home/u"}};
    setting.msbuildFolder = "/opt/orn/bin/";
    setting.kind = 10;
    setting.bdsRoot = "C:\\CodeGear\\";
    auto environment = BuildEnvironment(setting);
    EXPECT_EQ(environment["PATH"], "/opt/orn/bin:/usr/bin:/bin");
    EXPECT_EQ(environment.count("BDS"), 0u);
    EXPECT_EQ(environment["HOME"], "/home/u");
    // Built afresh each time: nothing accumulates from one build to the next.
    EXPECT_EQ(BuildEnvironment(setting)["PATH"], "/opt/orn/bin:/usr/bin:/bin");

    // Same setting with kind 20: "C:\\CodeGear\\" becomes BDS "C:\\CodeGear".
    setting.kind = 20;
    EXPECT_EQ(BuildEnvironment(setting)["BDS"], "C:\\CodeGear");
    // An empty build-tool folder adds no entry (an empty one would mean the current folder).
    setting.msbuildFolder = "";
    EXPECT_EQ(BuildEnvironment(setting)["PATH"], "/usr/bin:/bin");
}

// FindProgram searches a colon-separated list in order, skipping a match that is not executable;
// "::" and "" hold only empty entries and find nothing.
TEST(BuildEnvironment, FindsTheProgramOnlyInRealFolders) {
    QN::testing::TempFolder dir;
    const std::string program = dir.Write("bin/msbuild", "#!/bin/sh\n");
    chmod(program.c_str(), 0755);
    dir.Write("plain/msbuild", "not executable");
    // plain is listed first, but its msbuild has no execute bit, so the one in bin is returned.
    EXPECT_EQ(FindProgram("msbuild", dir / "plain" + ":" + dir / "bin"), program);
    EXPECT_EQ(FindProgram("msbuild", dir / "plain"), "");
    EXPECT_EQ(FindProgram("msbuild", "::"), "");
    EXPECT_EQ(FindProgram("msbuild", ""), "");
}

// Exit 0 with no signal gives no line; when a signal is given, it is reported instead of the exit
// code 134.
TEST(EndingLine, SaysHowAChildEndedBadly) {
    EXPECT_EQ(EndingLine(0, std::nullopt), "");
    EXPECT_EQ(EndingLine(2, std::nullopt), "*** Exit code 2 ***");
    EXPECT_EQ(EndingLine(134, 6), "*** Killed by signal 6 ***");
}

// The relative path is the target's folder plus the module name with .exe. FullTestProgram joins
// the pieces with one slash whether or not the project folder already ends in one.
TEST(TestRun, ProgramPathsAndRuntimeFolders) {
    EXPECT_EQ(RelativeTestProgram(Target::DebugDll, "TestA"), "DebugDll/TestA.exe");
    EXPECT_EQ(RelativeTestProgram(Target::DebugBpl, "TestA"), "DebugBpl/TestA.exe");
    EXPECT_EQ(FullTestProgram("/p/demo/", "VC10", "DebugDll/TestA.exe"), "/p/demo/VC10/DebugDll/TestA.exe");
    EXPECT_EQ(FullTestProgram("/p/demo", "VC8", "DebugDll/T.exe"), "/p/demo/VC8/DebugDll/T.exe");

    QN::testing::TempSettings settings;
    QN::Designer::Project project;
    project.directory = "/p/demo/";
    // The Debug and Release targets need no runtime folders; DebugDll lists the project's own
    // output folder first, and every entry uses forward slashes.
    EXPECT_TRUE(RuntimeFolders(project, "VC8", Target::Debug).empty());
    EXPECT_TRUE(RuntimeFolders(project, "VC8", Target::Release).empty());
    const auto folders = RuntimeFolders(project, "VC8", Target::DebugDll);
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "/p/demo/VC8/DebugDll");
    for (const auto& folder : folders) EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
}

// The folders are put in front of PATH and also make up LD_LIBRARY_PATH. A second pass over the
// result changes nothing, so the folders are never added twice.
TEST(TestRun, EnvironmentPutsRuntimeFoldersFirstOnce) {
    const std::vector<std::string> folders{"/p/VC8/DebugDll", "/orn/lib/DebugDll"};
    auto environment = TestEnvironment({{"PATH", "/usr/bin"}}, folders);
    EXPECT_EQ(environment["PATH"], "/p/VC8/DebugDll:/orn/lib/DebugDll:/usr/bin");
    EXPECT_EQ(environment["LD_LIBRARY_PATH"], "/p/VC8/DebugDll:/orn/lib/DebugDll");
    // Already in front: unchanged. No folders: nothing added.
    EXPECT_EQ(TestEnvironment(environment, folders), environment);
    EXPECT_EQ(TestEnvironment({{"PATH", "/usr/bin"}}, {}), (QN::util::Environment{{"PATH", "/usr/bin"}}));
}

// Leading spaces and a plus sign are accepted, and "$", "0x" and "x" prefixes read hex ("0x1f" is
// 31). Trailing spaces, fractions, a bare "$" and values past 2147483647 give -1.
TEST(TestRun, TimeoutTextReadAsTheClassLibraryReadsNumbers) {
    const std::pair<const char*, int> rows[] = {
        {"10", 10}, {"  5", 5}, {"+7", 7}, {"0", 0}, {"-3", -3}, {"$A", 10}, {"0x1f", 31}, {"x10", 16},
        {"abc", -1}, {"", -1}, {"5 ", -1}, {"1.5", -1}, {"$", -1}, {"99999999999", -1}, {"2147483647", 2147483647},
    };
    for (const auto& [text, value] : rows) EXPECT_EQ(ParseTimeout(text), value) << '"' << text << '"';
}

// Milliseconds become seconds with trailing zeros dropped: 2531 gives "2.531", 500 gives "0.5" and
// 2000 gives "2".
TEST(TestRun, SecondsAsGeneralNumbers) {
    EXPECT_EQ(SecondsText(2000), "2");
    EXPECT_EQ(SecondsText(2531), "2.531");
    EXPECT_EQ(SecondsText(500), "0.5");
    EXPECT_EQ(SecondsText(0), "0");
}

// "\n", "\r\n" and a lone "\r" each end a line. A single final terminator adds no empty line, but
// an empty line in between or a second final newline does, and empty text gives one empty line.
TEST(OutputLines, ChildOutputBecomesLines) {
    const std::pair<std::string, std::vector<std::string>> rows[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb\n\n", {"a", "b", ""}},
    };
    for (const auto& [text, lines] : rows) EXPECT_EQ(SplitOutputLines(text), lines) << text;

    // On an empty list, ReplaceLastLine adds "first". AppendText then adds "x" and "y", and the
    // last ReplaceLastLine turns "y" into "z".
    OutputLineList out;
    out.ReplaceLastLine("first");
    out.AppendText("x\ny\n");
    out.ReplaceLastLine("z");
    EXPECT_EQ(out.lines, (std::vector<std::string>{"first", "x", "z"}));
}
