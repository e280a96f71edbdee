#include "platform/comma_text.h"

#include <gtest/gtest.h>

using QN::platform::WriteCommaText;

TEST(WriteCommaText, QuotesOnlyItemsThatWouldNotReadBack) {
    struct Row { std::vector<std::string> items; std::string text; };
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
        {{"\xC3\xA4" "b"}, "\xC3\xA4" "b"},  // UTF-8 bytes are not control characters
    };
    for (const auto& row : rows) EXPECT_EQ(WriteCommaText(row.items), row.text) << row.text;
}
