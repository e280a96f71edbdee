/*
 * Checks the text the source writer gives for a module, read through the fixture's Source, either
 * whole against a golden file or by the substrings and endings that matter. An inline module's
 * source holds only the include, the using line and the user region. A test module's source adds a
 * main entry whose log and trace paths are made absolute against the project directory and escaped
 * as C string literals. A not-inline test module gets a Run stub unless its user code already
 * defines Run.
 */
#include "codegen_fixture.h"

#include <gmock/gmock.h>

using namespace QN::Designer;
using QN::Designer::testing::CodegenTest;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST_F(CodegenTest, WorkedExampleSource) {
    // The golden file is compared with LF line ends here; line ends become CRLF only when a module
    // is written to disk.
    EXPECT_EQ(Source(Counter(false)), Golden("Counter_not_inline.cpp"));
}

TEST_F(CodegenTest, InlineSourceHoldsOnlyTheRegionAfterTheUsingLine) {
    Module& m = Counter(true);
    // The leading newline of the held code becomes the line break after the start marker, so
    // "\nint helper;" sits on the line below it.
    m.sourceUserCode = "\nint helper;";
    const std::string source = Source(m);
    EXPECT_THAT(source, EndsWith("\n\n#include \"Counter.h\"\n\nusing namespace demo;\n\n#pragma "
                                 "region ORN User Code\nint helper;\n#pragma endregion"));
}

// The entry keeps the top module alive until ORN::Close() has run.
TEST_F(CodegenTest, TestEntryWithLogAndTraceFiles) {
    // The directory ends with a slash, so the relative "test.log" is joined straight onto it as
    // "/home/u/models/test.log".
    GetProject().directory = "/home/u/models/";
    Module& m = GetProject().AddModule("CounterTest");
    m.test = true;
    m.logFile = "test.log";
    m.traceFile = "out/test.trace";
    EXPECT_THAT(
        Source(m),
        HasSubstr(
            "\n\nusing namespace demo;\n\n//----------------------------------------main\nint "
            "main(int argc, char* argv[])\n{"
            "\n\tORN::SetLog(\"/home/u/models/test.log\");"
            "\n\tORN::SetTraceFile(\"/home/u/models/out/test.trace\");"
            "\n\t{\n\t\tdemo::CounterTest "
            "top(\"CounterTest\");\n\t\ttop.Run();\n\t\tORN::Close();\n\t}\n}\n"
            "\n\n#pragma region ORN User Code\n#pragma endregion"));
}

TEST_F(CodegenTest, TestEntryPathLiterals) {
    GetProject().directory = "/home/u/models/";
    Module& m = GetProject().AddModule("T");
    m.test = true;
    struct Row {
        std::string file, literal;
    };
    // An absolute path is kept as it is, a relative one is joined to the directory, and a
    // backslash or quote gets a backslash before it: a\b becomes a\\b and "q" becomes \"q\".
    const Row rows[] = {
        {"/var/log/run.log", "/var/log/run.log"},
        {"logs/run.log", "/home/u/models/logs/run.log"},
        {"/tmp/a\\b \"q\".log", "/tmp/a\\\\b \\\"q\\\".log"},
    };
    for (const Row& row : rows) {
        m.logFile = row.file;
        EXPECT_THAT(Source(m), HasSubstr("\n\tORN::SetLog(\"" + row.literal + "\");\n\t{"))
            << row.file;
    }
    // With no log file the SetLog line is left out and main opens straight into the block that
    // holds top.
    m.logFile.clear();
    EXPECT_THAT(Source(m),
                HasSubstr("int main(int argc, char* argv[])\n{\n\t{\n\t\tdemo::T top(\"T\");"));
}

TEST_F(CodegenTest, NotInlineTestModuleStubsRunUnlessTheUserWroteIt) {
    Module& m = GetProject().AddModule("T");
    m.test = true;
    m.inlineFunctions = false;
    // With no user code, the source ends with a Run stub that runs for ten ticks and ten seconds,
    // placed inside the region just before its end marker.
    EXPECT_THAT(
        Source(m),
        EndsWith("\n\n//----------------------------------------\nvoid "
                 "T::Run()\n{\n\tORN::Run(ORN::Tick * 10, ORN::Sec * 10);\n}\n#pragma endregion"));
    // A T::Run defined in the source's user code drops the stub, so its arguments no longer appear
    // anywhere.
    m.sourceUserCode = "\nvoid T::Run() { ORN::Run(ORN::Tick, ORN::Sec); }";
    EXPECT_THAT(Source(m), Not(HasSubstr("ORN::Tick * 10")));
}

}  // namespace
