#include "util/strings.h"

#include <gtest/gtest.h>

using QN::util::ReplaceAll;
using QN::util::SplitString;
using Pieces = std::vector<std::string>;

TEST(SplitString, GivesOnePieceMoreThanSeparatorsKeepingEmptyOnes) {
    struct Row {
        std::string text;
        Pieces pieces;
    };
    const Row rows[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {";", {"", ""}},
        {"a;b;c", {"a", "b", "c"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {";a", {"", "a"}},
    };
    for (const auto& row : rows) EXPECT_EQ(SplitString(row.text, ';'), row.pieces) << row.text;
}

TEST(ReplaceAll, CasesByTable) {
    struct Row {
        std::string text, from, to;
        bool wholeWord;
        std::string expected;
    };
    const Row rows[] = {
        // Whole words: neighbours that are identifier characters protect an occurrence.
        {"in1 in10 _in1 in1.", "in1", "x", true, "x in10 _in1 x."},
        {"w1 w10 my_w1 (w1)", "w1", "w2", true, "w2 w10 my_w1 (w2)"},
        // The first occurrence is inside a word; the later lone one is replaced whatever the length.
        {"ab a", "a", "longer", true, "ab longer"},
        {"ab a", "a", "", true, "ab "},
        {"a", "a", "b", true, "b"},
        // Bytes outside ASCII are never identifier characters.
        {"\xC3\xA9x\xC3\xA9", "x", "y", true, "\xC3\xA9y\xC3\xA9"},
        // No overlaps, and inserted text is not searched again.
        {"aaaa", "aa", "a", false, "aa"},
        {"a", "a", "aa", false, "aa"},
        {"in10", "in1", "x", false, "x0"},
        // Case-sensitive.
        {"In1 in1", "in1", "x", true, "In1 x"},
        // An empty search text leaves the text as it is (the scan would otherwise never end).
        {"abc", "", "x", false, "abc"},
        {"abc", "", "x", true, "abc"},
    };
    for (const auto& row : rows) {
        std::string text = row.text;
        ReplaceAll(text, row.from, row.to, row.wholeWord);
        EXPECT_EQ(text, row.expected) << row.text << " / " << row.from << " -> " << row.to;
    }
}

TEST(AsciiCase, UpperCasesAsciiOnlyAndComparesWithoutCase) {
    EXPECT_EQ(QN::util::ToUpperAscii("my-proj x\xC3\xA4"), "MY-PROJ X\xC3\xA4");
    EXPECT_TRUE(QN::util::EqualsIgnoringAsciiCase("#Pragma Region", "#pragma REGION"));
    EXPECT_FALSE(QN::util::EqualsIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));
    EXPECT_FALSE(QN::util::EqualsIgnoringAsciiCase("ab", "abc"));
}
