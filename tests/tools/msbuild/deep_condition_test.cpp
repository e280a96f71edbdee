// A condition nested deeper than a person writes (a damaged or hostile project file) is refused
// with a message that names the file, rather than exhausting the stack of msbuild.

#include "tools/msbuild/project_evaluator.h"
#include "support/temp_folder.h"
#include "target_paths.h"
#include "util/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

using namespace QN::msbuild;

namespace {

// Appends piece count times, reserving the final size first so the string grows only once.
std::string Repeated(const std::string& piece, int count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// For example, Nested(2) is "(('a'=='a'))": depth opening parentheses around a comparison that
// holds.
std::string Nested(int depth) { return Repeated("(", depth) + "'a'=='a'" + Repeated(")", depth); }

}  // namespace

TEST(MsbuildDeepCondition, NestingUpToTheBoundEvaluatesBeyondItIsRefused) {
    // doc is static, so the document whose root is handed to project outlives it.
    static QN::util::XmlDocument doc;
    doc = QN::util::ParseXml("<Project/>");
    const EvaluatedProject project(doc.root, {}, {});
    struct Row {
        std::string condition;
        bool refused;
        bool holds;
    };
    // Parentheses and "!" count toward one depth, whose bound is 256. Each "!(" pair adds two
    // levels, so 128 pairs reach exactly 256 and are taken: 128 negations of false give false.
    // With 129 "(!" pairs the depth is 258, which is refused. 256 "!" before true give true, an
    // even count.
    const Row rows[] = {
        {Nested(256), false, true},
        {Repeated("!", 256) + "true", false, true},
        {Repeated("!(", 128) + "false" + Repeated(")", 128), false, false},
        {Nested(257), true, false},
        {Repeated("!", 257) + "true", true, false},
        {Repeated("(!", 129) + "true" + Repeated(")", 129), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition.substr(0, 40));
        if (row.refused) {
            // If Holds returns instead of throwing, the row fails.
            try {
                project.Holds(row.condition);
                ADD_FAILURE() << "not refused";
            } catch (const QN::Exception& e) {
                EXPECT_NE(e.Message().find("nests parentheses and \"!\" more than 256 deep"),
                          std::string::npos)
                    << e.Message();
                // The message shows the condition's start, not megabytes of it.
                EXPECT_LT(e.Message().size(), 200u);
            }
        } else {
            EXPECT_EQ(project.Holds(row.condition), row.holds);
        }
    }
}

// The program itself, each in a child with its own time-out: a crash would show as a signal.
TEST(MsbuildDeepCondition, TheProgramRefusesADeepConditionNamingTheFileAndLine) {
    const QN::testing::TempFolder folder;
    struct Row {
        const char* file;
        const char* arguments;
        std::string condition;
    };
    // These depths lie far past the bound: 30000 parentheses or a million "!". Each runs in the
    // real program, once for each kind of project and with that kind's configuration property.
    const Row rows[] = {
        {"parens.vcxproj", "/p:Configuration=Debug", Nested(30000)},
        {"bangs.vcxproj", "/p:Configuration=Debug", Repeated("!", 1000000) + "true"},
        {"parens.cbproj", "/p:config=Debug", Nested(30000)},
        {"bangs.cbproj", "/p:config=Debug", Repeated("!", 1000000) + "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // The condition sits on the file's third line, which is the line the expected message
        // names.
        const std::string path =
            folder.Write(row.file,
                         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
                         "  <PropertyGroup><Config>Debug</Config></PropertyGroup>\n"
                         "  <PropertyGroup Condition=\"" +
                             row.condition +
                             "\">\n"
                             "    <Deep>true</Deep>\n"
                             "  </PropertyGroup>\n"
                             "</Project>\n");
        // The two-minute limit turns a runaway evaluation into a time-out, and a stack overflow
        // shows up as termSignal, rather than hanging or crashing the test.
        const QN::util::ChildRun run =
            QN::util::RunToEnd({ORN_MSBUILD_PROGRAM, path, "/t:Build", row.arguments},
                               folder.Path(), nullptr, std::chrono::minutes(2));
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.timedOut);
        // *run.termSignal is streamed only when the expectation fails, that is, when a signal is
        // present.
        EXPECT_FALSE(run.termSignal.has_value()) << "ended by signal " << *run.termSignal;
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("msbuild: error: " + path +
                                  ": line 3: the condition nests parentheses and \"!\" more "
                                  "than 256 deep: "),
                  std::string::npos)
            << run.output.substr(0, 400);
        EXPECT_NE(run.output.find("Build FAILED."), std::string::npos);
        // Staying under 1000 bytes shows the condition of a million characters is not echoed
        // whole.
        EXPECT_LT(run.output.size(), 1000u);
    }
}

// A project that references itself through a link to its own folder names itself anew at every
// step (a.vcxproj, loop/a.vcxproj, loop/loop/a.vcxproj, ...): it is still the circle it is.
TEST(MsbuildDeepCondition, AReferenceBackThroughALinkedFolderIsACircle) {
    const QN::testing::TempFolder folder;
    const std::string path = folder.Write(
        "a.vcxproj",
        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
        "  <ItemGroup><ProjectConfiguration Include=\"Debug|Win32\"/></ItemGroup>\n"
        "  <PropertyGroup><ConfigurationType>StaticLibrary</ConfigurationType></PropertyGroup>\n"
        "  <ItemGroup><ProjectReference Include=\"loop\\a.vcxproj\"/></ItemGroup>\n"
        "</Project>\n");
    // "loop" links back to the folder itself, so loop\a.vcxproj is the same file reached by a
    // longer path.
    std::filesystem::create_directory_symlink(".", folder / "loop");
    const QN::util::ChildRun run =
        QN::util::RunToEnd({ORN_MSBUILD_PROGRAM, path, "/t:Build", "/p:Configuration=Debug"},
                           folder.Path(), nullptr, std::chrono::minutes(2));
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(run.termSignal.has_value());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Exit code 1 together with this message, and no time-out, shows the circle was caught, not
    // followed.
    EXPECT_NE(run.output.find("a.vcxproj: the project references itself through its references"),
              std::string::npos)
        << run.output;
}
