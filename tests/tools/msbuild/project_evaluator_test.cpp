/*
 * Tests the project evaluator: how it reads conditions, how property groups build on earlier
 * values, how item definitions chain into items, and which malformed conditions it refuses. Every
 * test goes through Evaluate, which wraps a body in a Project element and evaluates it with the
 * given global properties. Evaluate also sets MSBuildProjectDirectory to the test data folder, so
 * relative paths in Exists conditions resolve there.
 */
#include "tools/msbuild/project_evaluator.h"

#include "support/scoped_environment.h"
#include "target_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace QN::msbuild;

namespace {

// The parsed tree lives in one static document, so each call replaces the tree that the previous
// call evaluated.
EvaluatedProject Evaluate(const std::string& body, NameValues globals = {}) {
    static QN::util::XmlDocument doc;  // the project keeps no reference to it
    doc = QN::util::ParseXml("<Project>" + body + "</Project>");
    return EvaluatedProject(doc.root, std::move(globals),
                            {{"MSBuildProjectDirectory", ORN_TEST_DATA_DIR}});
}

}  // namespace

// Holds is checked against one evaluated project whose globals set Configuration, Platform and
// Base, and which leaves Config unset.
TEST(MsbuildEvaluator, ConditionsHoldAsMsbuildReadsThem) {
    const auto project =
        Evaluate("", {{"Configuration", "DebugDll"}, {"Platform", "Win32"}, {"Base", "true"}});
    struct Row {
        const char* condition;
        bool holds;
    };
    // Worked case: Config is unset, so '$(Config)'=='Base' is false, while Base is "true", so
    // '$(Base)'!='' is true; "or" then holds and "and" does not. The Exists rows show that either
    // case of the function name and either path separator work.
    const Row rows[] = {
        {"", true},
        {"'$(Configuration)|$(Platform)'=='DebugDll|Win32'", true},
        {"'$(Configuration)|$(Platform)'=='Debug|Win32'", false},
        {"'$(configuration)|$(PLATFORM)'=='debugdll|WIN32'", true},  // names and values ignore case
        {"'$(Config)'==''", true},                                   // unset property is empty
        {"'$(Config)'=='Base' or '$(Base)'!=''", true},
        {"'$(Config)'=='Base' and '$(Base)'!=''", false},
        {"!('$(Base)'=='')", true},
        {"('$(Base)'=='true' or false) and true", true},
        {"exists('msbuild/sim/sim.vcxproj')", true},
        {"Exists('msbuild\\sim\\sim.vcxproj')", true},
        {"!Exists('no such file')", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(project.Holds(row.condition), row.holds) << row.condition;
}

// Each of these must throw QN::Exception rather than evaluate to false: an operator with no right
// side, an unclosed quote, an unclosed parenthesis, an unknown operator, a bare word, and an
// ordering comparison.
TEST(MsbuildEvaluator, RefusesConditionsItCannotRead) {
    const auto project = Evaluate("");
    for (const char* condition :
         {"'a'=", "'a", "('a'=='a'", "'a'=='a' xor 'b'=='b'", "maybe", "'1' < '2'"}) {
        EXPECT_THROW(project.Holds(condition), QN::Exception) << condition;
    }
}

// Defines is traced group by group. The first group gives "A;" from an empty Defines. The project
// sets Configuration to Release, but the global Debug still wins, so only the Debug group applies
// and the result is "_DEBUG;A;". The unset environment variable expands to nothing.
TEST(MsbuildEvaluator, PropertiesBuildOnEarlierValuesAndCommandLineWins) {
    QN::testing::ScopedEnvironment environment;
    environment.Set("ORN_EVALUATOR_TEST_VAR", "fromenv");
    const auto project = Evaluate(
        "<PropertyGroup><Defines>A;$(Defines)</Defines><Configuration>Release</Configuration></"
        "PropertyGroup>"
        "<PropertyGroup "
        "Condition=\"'$(Configuration)'=='Debug'\"><Defines>_DEBUG;$(Defines)</Defines></"
        "PropertyGroup>"
        "<PropertyGroup "
        "Condition=\"'$(Configuration)'=='Release'\"><Defines>NDEBUG;$(Defines)</Defines></"
        "PropertyGroup>"
        "<PropertyGroup><Env>$(ORN_EVALUATOR_TEST_VAR)|$(ORN_EVALUATOR_UNSET_VAR)</Env>"
        "<Skipped Condition=\"false\">x</Skipped></PropertyGroup>",
        {{"Configuration", "Debug"}});
    EXPECT_EQ(project.Property("Defines"), "_DEBUG;A;");
    EXPECT_EQ(project.Property("configuration"), "Debug");
    EXPECT_EQ(project.Property("Env"), "fromenv|");
    EXPECT_FALSE(project.HasProperty("Skipped"));
}

// The PreprocessorDefinitions chain runs "A;", then the false group is skipped, then "B;A;". Each
// ClCompile item carries that final value.
TEST(MsbuildEvaluator, ItemDefinitionsChainAndItemsCarryThem) {
    const auto project = Evaluate(
        "<PropertyGroup><OutDir>out\\</OutDir></PropertyGroup>"
        "<ItemDefinitionGroup><ClCompile><PreprocessorDefinitions>A;%(PreprocessorDefinitions)</"
        "PreprocessorDefinitions>"
        "</ClCompile></ItemDefinitionGroup>"
        "<ItemDefinitionGroup "
        "Condition=\"false\"><ClCompile><PreprocessorDefinitions>X</PreprocessorDefinitions>"
        "</ClCompile></ItemDefinitionGroup>"
        "<ItemDefinitionGroup><ClCompile><PreprocessorDefinitions>B;%(PreprocessorDefinitions)</"
        "PreprocessorDefinitions>"
        "</ClCompile><Lib><OutputFile>$(OutDir)n.lib</OutputFile></Lib></ItemDefinitionGroup>"
        "<ItemGroup><ClCompile Include=\".\\a.cpp;  b.cpp ;\" /><ClCompile Include=\"c.cpp\" "
        "Condition=\"false\"/>"
        "<ProjectReference "
        "Include=\"n.vcxproj\"><Project>{u}</Project></ProjectReference></ItemGroup>");
    EXPECT_EQ(project.Definition("ClCompile", "PreprocessorDefinitions"), "B;A;");
    // An item definition may use a property: $(OutDir) is "out\" here.
    EXPECT_EQ(project.Definition("Lib", "OutputFile"), "out\\n.lib");
    const auto sources = project.Items("ClCompile");
    // The Include list is split on ';' with surrounding blanks and empty entries dropped, and
    // c.cpp is skipped by its condition, so two items remain.
    ASSERT_EQ(sources.size(), 2u);
    // The entry keeps its leading ".\" as written.
    EXPECT_EQ(sources[0].include, ".\\a.cpp");
    EXPECT_EQ(sources[1].include, "b.cpp");
    EXPECT_EQ(sources[1].metadata.at("PreprocessorDefinitions"), "B;A;");
    const auto references = project.Items("ProjectReference");
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].metadata.at("Project"), "{u}");
}
