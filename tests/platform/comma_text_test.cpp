/*
 * Tests the two directions of the comma-text format. WriteCommaText joins items and quotes only
 * those that splitting would otherwise change. SplitCommaText reads text back into items, handling
 * quotes, doubled quotes and whitespace.
 */
#include "platform/comma_text.h"

#include <gtest/gtest.h>

using QN::platform::SplitCommaText;
using QN::platform::WriteCommaText;

TEST(WriteCommaText, QuotesOnlyItemsThatWouldNotReadBack) {
    struct Row {
        std::vector<std::string> items;
        std::string text;
    };
    // An empty text splits to no items, so a single empty item must be written as a quoted pair. A
    // space forces quotes because whitespace separates items when splitting, as the Program Files
    // row shows. A trailing empty item after a comma needs no quotes.
    const Row rows[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a.h", "<b.h>"}, "a.h,<b.h>"},
        {{"x", "", "y"}, "x,,y"},
        {{"a", ""}, "a,"},
        {{"C:\\Program Files\\x", "y"}, "\"C:\\Program Files\\x\",y"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"\xC3\xA4"
          "b"},
         "\xC3\xA4"
         "b"},  // UTF-8 bytes are not control characters
    };
    for (const auto& row : rows) EXPECT_EQ(WriteCommaText(row.items), row.text) << row.text;
}

TEST(SplitCommaText, CommaTextRule) {
    struct Row {
        std::string text;
        std::vector<std::string> items;
    };
    // Spaces, tabs, CR and LF separate items just as commas do, so "class T, int N" yields four
    // items. A doubled quote inside quotes stands for one quote. An opening quote with no closing
    // quote runs to the end of the text.
    const Row rows[] = {
        {"", {}},
        {"   ", {}},
        {"  a , b ,c,", {"a", "b", "c", ""}},
        {"x,,y", {"x", "", "y"}},
        {"x, ", {"x"}},
        {",", {"", ""}},
        {"a.h, <b.h>", {"a.h", "<b.h>"}},
        {"class T, int N", {"class", "T", "int", "N"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"abc", {"abc"}},
        {"\"a\"b", {"a", "b"}},
        {"a\tb\r\nc", {"a", "b", "c"}},
        {"\xC3\xA4"
         "b,c",
         {"\xC3\xA4"
          "b",
          "c"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitCommaText(row.text), row.items) << '[' << row.text << ']';
}
