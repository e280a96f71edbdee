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

// Output that comes in pieces gives the lines that the whole text gives, wherever the pieces
// are cut: a "\r\n" across two pieces is one line break.
TEST(OutputLines, PiecesGiveTheLinesOfTheWhole) {
    const std::vector<std::string> texts = {"a\r\nb\r\n", "a\rb\n\n", "one\ntwo", "\r\n\r\n",
                                            "x\r"};
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            OutputLineSplitter splitter;
            std::vector<std::string> lines;
            const auto keep = [&lines](std::string& line) { lines.push_back(line); };
            splitter.Add(text.data(), cut, keep);
            splitter.Add(text.data() + cut, text.size() - cut, keep);
            splitter.Finish(keep);
            EXPECT_EQ(lines, SplitOutputLines(text)) << testing::PrintToString(text) << " " << cut;
        }
    }
}

// A line longer than the area shows is cut at a character's start and marked, however it
// came; a line of exactly the length is whole.
TEST(OutputLines, ALongLineIsShownCutWithAMark) {
    const std::string full(kOutputLineBytes, 'x');
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    const std::string cutFull = full + kLineCutMark;
    const std::string nearEnd = std::string(kOutputLineBytes - 1, 'x');
    const std::pair<std::string, std::vector<std::string>> rows[] = {
        {full, {full}},
        {full + "\nnext", {full, "next"}},
        {full + "y", {cutFull}},
        {full + std::string(1 << 20, 'y') + "\r\nnext\n", {cutFull, "next"}},
        // The euro sign would be split by the cut: it goes whole.
        {nearEnd + euro + "z", {nearEnd + kLineCutMark}},
    };
    for (const auto& [text, lines] : rows) {
        EXPECT_EQ(SplitOutputLines(text), lines) << text.size();
        // Byte by byte gives the same.
        OutputLineSplitter splitter;
        std::vector<std::string> pieces;
        const auto keep = [&pieces](std::string& line) { pieces.push_back(line); };
        for (const char c : text) splitter.Add(&c, 1, keep);
        splitter.Finish(keep);
        EXPECT_EQ(pieces, lines) << text.size();
    }
}

// A build's output as it comes: the area is handed the lines in order, never more at once than it
// can hold, so that what it shows in the end is the last lines; no output hands it nothing.
TEST(OutputLines, PacedLinesHandTheAreaTheLastLinesItHolds) {
    std::vector<std::vector<std::string>> handed;
    const auto show = [&handed](std::vector<std::string>& lines) { handed.push_back(lines); };
    PacedLines empty(show);
    empty.Show();
    empty.Finish();
    EXPECT_FALSE(empty.Any());
    EXPECT_TRUE(handed.empty());

    const std::size_t total = kOutputAreaLines + 25;
    std::string piece;
    for (std::size_t i = 0; i < total; ++i) piece += "line " + std::to_string(i) + "\n";
    PacedLines paced(show);
    paced.Add(piece.substr(0, 1001));
    paced.Add(piece.substr(1001));
    paced.Add("unfinished");
    paced.Finish();
    EXPECT_TRUE(paced.Any());
    std::vector<std::string> area;
    for (const auto& lines : handed) {
        EXPECT_LE(lines.size(), kOutputAreaLines);
        area.insert(area.end(), lines.begin(), lines.end());
    }
    ASSERT_GE(area.size(), kOutputAreaLines);
    area.erase(area.begin(), area.end() - kOutputAreaLines);
    EXPECT_EQ(area.front(), "line 26");
    EXPECT_EQ(area[area.size() - 2], "line " + std::to_string(total - 1));
    EXPECT_EQ(area.back(), "unfinished");
}
