/*
 * Checks the msbuild argument lists built for each compiler kind, build target and clean setting,
 * both as argument vectors and as the command text shown to the user. One table pins one full line
 * per combination. Other tests check that package targets give nothing for Visual C++, the order
 * in which a project's library and its test modules are built, and that odd names stay single
 * arguments.
 */
#include "designer/build/build_commands.h"

#include <gtest/gtest.h>

using namespace QN::Designer;
using enum CompilerKind;

namespace {

// Builds the argument vector, then renders it as a command line, so each row checks both steps at
// once.
std::string Line(const std::string& name, CompilerKind kind, BuildTarget target, bool clean) {
    return MsbuildCommandText(MsbuildArguments(name, kind, target, clean));
}

}  // namespace

TEST(MsbuildArguments, OneCommandLinePerKindTargetAndCleanBox) {
    struct Row {
        CompilerKind kind;
        BuildTarget target;
        bool clean;
        const char* line;
    };
    // Clean chooses Rebuild or Build for Visual C++ and Build or Make for C++Builder. Only 2010
    // kinds use .vcxproj and add /m /ds. C++Builder picks a _dll, _lib or _bpl project by target
    // and passes config=Debug or config=Release.
    const Row rows[] = {
        {VisualCpp2005, BuildTarget::DebugDll, true,
         "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Rebuild /p:Configuration=DebugDll"},
        {VisualCpp2008, BuildTarget::Release, false,
         "msbuild \"demo.vcproj\" /p:Platform=Win32 /v:m /t:Build /p:Configuration=Release"},
        {VisualCpp2010, BuildTarget::DebugDll, false,
         "msbuild \"demo.vcxproj\" /p:Platform=Win32 /v:m /m /ds /t:Build "
         "/p:Configuration=DebugDll"},
        {VisualCpp2010x64, BuildTarget::ReleaseDll, true,
         "msbuild \"demo.vcxproj\" /p:Platform=x64 /v:m /m /ds /t:Rebuild "
         "/p:Configuration=ReleaseDll"},
        {CodeGear2009, BuildTarget::DebugDll, false,
         "msbuild \"demo_dll.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Debug"},
        {CodeGear2009, BuildTarget::Release, true,
         "msbuild \"demo_lib.cbproj\" /p:Platform=Win32 /v:m /t:Build /p:config=Release"},
        {CodeGear2010, BuildTarget::DebugBpl, true,
         "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Build /p:config=Debug"},
        {CodeGear2009, BuildTarget::ReleaseBpl, false,
         "msbuild \"demo_bpl.cbproj\" /p:Platform=Win32 /v:m /t:Make /p:config=Release"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Line("demo", row.kind, row.target, row.clean), row.line) << row.line;
}

TEST(MsbuildArguments, VisualCppKindsHaveNoPackageTargets) {
    // A .bpl package target has no Visual C++ project, so it yields an empty list.
    for (CompilerKind kind : {VisualCpp2005, VisualCpp2008, VisualCpp2010, VisualCpp2010x64})
        for (BuildTarget target : {BuildTarget::DebugBpl, BuildTarget::ReleaseBpl})
            EXPECT_TRUE(MsbuildArguments("demo", kind, target, true).empty())
                << static_cast<int>(kind);
}

TEST(BuildArgumentLines, TheLibraryFirstThenEachTestModuleTargetByTarget) {
    Project project;
    project.name = "demo";
    project.AddModule("A");
    project.AddModule("T1").test = true;
    project.AddModule("T2").test = true;
    std::vector<std::string> lines;
    // front() is the project file and back() is the configuration switch; DebugBpl yields nothing
    // for VisualCpp2005, so two lines come from each of the three builds.
    for (const auto& arguments : BuildArgumentLines(
             project, VisualCpp2005,
             {BuildTarget::DebugDll, BuildTarget::DebugBpl, BuildTarget::Release}, true))
        lines.push_back(arguments.front() + " " + arguments.back());
    // Module A is not a test, so it gets no lines; the library comes first, then T1 and T2 in the
    // order they were added.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "demo.vcproj /p:Configuration=DebugDll", "demo.vcproj /p:Configuration=Release",
                  "T1.vcproj /p:Configuration=DebugDll", "T1.vcproj /p:Configuration=Release",
                  "T2.vcproj /p:Configuration=DebugDll", "T2.vcproj /p:Configuration=Release"}));
}

TEST(MsbuildArguments, NamesNeverBecomeSwitchesOrCommands) {
    // Each piece is one argument; a name starting with "-" goes through the current folder.
    const auto arguments =
        MsbuildArguments("-rf; x \"y\"", VisualCpp2010, BuildTarget::DebugDll, true);
    // Seven pieces: the project file, platform, verbosity, /m, /ds, target and configuration; this
    // is checked before front() is used.
    ASSERT_EQ(arguments.size(), 7u);
    // The "./" prefix stops msbuild from reading the name as a switch, while the shell-like text
    // below shows the quoted name without it.
    EXPECT_EQ(arguments.front(), "./-rf; x \"y\".vcxproj");
    EXPECT_EQ(MsbuildCommandText(arguments),
              "msbuild \"-rf; x \"y\".vcxproj\" /p:Platform=Win32 /v:m /m /ds /t:Rebuild "
              "/p:Configuration=DebugDll");
    // The C++Builder suffix is added before the prefix check, so the name "-t" gives
    // "./-t_dll.cbproj".
    EXPECT_EQ(MsbuildArguments("-t", CodeGear2009, BuildTarget::DebugDll, true).front(),
              "./-t_dll.cbproj");
}
