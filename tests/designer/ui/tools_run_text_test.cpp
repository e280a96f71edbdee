// The test runner's time-out text and elapsed seconds, and the output area's line rules.

#include "designer/ui/logic/output_lines.h"
#include "designer/ui/logic/test_run.h"

#include <gtest/gtest.h>

using namespace QN::ui;

TEST(TestRun, TimeoutTextReadAsTheClassLibraryReadsNumbers) {
    const std::pair<const char*, int> rows[] = {
        {"10", 10},   {"  5", 5},          {"+7", 7},
        {"0", 0},     {"-3", -3},          {"$A", 10},
        {"0x1f", 31}, {"x10", 16},         {"abc", -1},
        {"", -1},     {"5 ", -1},          {"1.5", -1},
        {"$", -1},    {"99999999999", -1}, {"2147483647", 2147483647},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(ParseTimeout(text), value) << '"' << text << '"';
}

TEST(TestRun, SecondsAsGeneralNumbers) {
    EXPECT_EQ(SecondsText(2000), "2");
    EXPECT_EQ(SecondsText(2531), "2.531");
    EXPECT_EQ(SecondsText(500), "0.5");
    EXPECT_EQ(SecondsText(0), "0");
}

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

    OutputLineList out;
    out.ReplaceLastLine("first");
    out.AppendText("x\ny\n");
    out.ReplaceLastLine("z");
    EXPECT_EQ(out.lines, (std::vector<std::string>{"first", "x", "z"}));
}
