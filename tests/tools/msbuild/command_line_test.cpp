/*
 * Checks ParseCommandLine, which turns msbuild-style arguments into a project path, a property
 * map, a target list, a verbosity and a job count, or throws QN::Exception. The rows show that
 * property names are matched without regard to case, switches take "/" or "-" in short or long
 * form, Build is the default target, and a job count of 0 means one per processor.
 */
#include "tools/msbuild/command_line.h"

#include <gtest/gtest.h>

using namespace QN::msbuild;

TEST(MsbuildCommandLine, TakesTheDesignersVisualStudioLine) {
    // The bare "/m" and "/ds" are accepted here without a value.
    const auto line = ParseCommandLine({"demo.vcxproj", "/p:Platform=Win32", "/v:m", "/m", "/ds",
                                        "/t:Build", "/p:Configuration=DebugDll"});
    EXPECT_EQ(line.project, "demo.vcxproj");
    // The lookups use "platform" and "CONFIGURATION" while the line says Platform and
    // Configuration, so the map's keys compare without regard to case.
    EXPECT_EQ(line.properties.at("platform"), "Win32");
    EXPECT_EQ(line.properties.at("CONFIGURATION"), "DebugDll");
    EXPECT_EQ(line.targets, std::vector<Target>{Target::Build});
    // "/v:m" is the short form of Minimal.
    EXPECT_EQ(line.verbosity, Verbosity::Minimal);
}

TEST(MsbuildCommandLine, TakesTheDesignersCppBuilderLine) {
    const auto line = ParseCommandLine(
        {"demo_dll.cbproj", "/p:Platform=Win32", "/v:m", "/t:Make", "/p:config=Debug"});
    // The line's "config" is found again as "Config".
    EXPECT_EQ(line.properties.at("Config"), "Debug");
    EXPECT_EQ(line.targets, std::vector<Target>{Target::Make});
}

TEST(MsbuildCommandLine, ReadsSwitchFormsAndAbsolutePaths) {
    // Long switch names work with either prefix and in any case, and ";" splits several properties
    // or targets given in one argument.
    const auto line = ParseCommandLine({"-property:A=1;b=2", "/TARGET:Clean;rebuild",
                                        "/verbosity:detailed", "/home/u/p/x.vcproj"});
    EXPECT_EQ(line.project, "/home/u/p/x.vcproj");
    EXPECT_EQ(line.properties.at("a"), "1");
    EXPECT_EQ(line.properties.at("B"), "2");
    EXPECT_EQ(line.targets, (std::vector<Target>{Target::Clean, Target::Rebuild}));
    EXPECT_EQ(line.verbosity, Verbosity::Detailed);
    // Without any /t switch, the target list is Build alone.
    EXPECT_EQ(ParseCommandLine({"x.vcxproj"}).targets, std::vector<Target>{Target::Build});
    // Double quotes around the project path are stripped.
    EXPECT_EQ(ParseCommandLine({"\"my demo.vcxproj\""}).project, "my demo.vcxproj");
}

// How many compilers run at once, as msbuild's users spell it; none given or no number: one per
// processor (0).
TEST(MsbuildCommandLine, ReadsTheNumberOfCompilersThatRunAtOnce) {
    const struct {
        std::vector<std::string> args;
        unsigned jobs;
    } rows[] = {
        {{"a.vcxproj"}, 0},
        {{"a.vcxproj", "/m"}, 0},
        {{"a.vcxproj", "/m:4"}, 4},
        {{"a.vcxproj", "-m:2"}, 2},
        {{"a.vcxproj", "/M:1"}, 1},
        {{"a.vcxproj", "-maxcpucount"}, 0},
        {{"a.vcxproj", "/maxcpucount:12"}, 12},
    };
    // The failing row's arguments are printed so that the case can be told apart.
    for (const auto& row : rows)
        EXPECT_EQ(ParseCommandLine(row.args).jobs, row.jobs) << testing::PrintToString(row.args);
}

TEST(MsbuildCommandLine, RefusesWhatItCannotTake) {
    // "/m:0" is refused even though a bare "/m" yields 0, so 0 stands only for a count that was
    // left out, never for one that was written.
    const std::vector<std::vector<std::string>> rows{
        {},                                 // no project
        {"/t:Build"},                       // no project
        {"a.vcxproj", "b.vcxproj"},         // two projects
        {"a.vcxproj", "/t:Deploy"},         // unknown target
        {"a.vcxproj", "/p:=x"},             // property without a name
        {"a.vcxproj", "/p:Configuration"},  // property without a value
        {"a.vcxproj", "/v:loud"},           // unknown verbosity
        {"a.vcxproj", "/restore"},          // unknown switch
        {"a.vcxproj", "-x"},                // unknown switch
        {"a.vcxproj", "/m:0"},              // no compiler at all
        {"a.vcxproj", "/m:two"},            // not a number
        {"a.vcxproj", "/m:-1"},             // not a count
        {"a.vcxproj", "/m:99999999999"},    // more than a number holds
    };
    for (const auto& row : rows) {
        EXPECT_THROW(ParseCommandLine(row), QN::Exception) << testing::PrintToString(row);
    }
}
