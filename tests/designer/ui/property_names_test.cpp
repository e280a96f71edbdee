/*
 * Tests the name checks applied before property text is stored. ContainsReserved tests a text
 * against one of three character sets. IsUsableName refuses names that are empty, longer than 128
 * characters, or hold control, path, quote, colon or dot characters. It also refuses names equal
 * to the project name or to reserved words. NotAValidName builds the message shown for a refused
 * name, escaping characters that would cut or break the line.
 */
#include <gtest/gtest.h>

#include <string>

#include "designer/ui/logic/property_edit_names.h"

namespace QN::ui {
namespace {

// Each row says whether the text holds a character of the file-name, identifier and code-text
// sets. Colon is only in the file-name set. Slash, backslash, star, bar and angle brackets are in
// both the file-name and identifier sets. Semicolon, braces and backtick are in the identifier and
// code-text sets. The empty text holds none.
TEST(PropertyNames, ReservedSetsTable) {
    struct Case {
        std::string text;
        bool fileName;
        bool identifier;
        bool codeText;
    };
    const Case cases[] = {
        {"plain_name1", false, false, false},
        {"a::b", true, false, false},  // the identifier set lets a colon through
        {"a-b", false, true, false},
        {"a b", false, true, false},
        {"a.b", false, true, false},
        {"a/b", true, true, false},
        {"a\\b", true, true, false},
        {"a*b", true, true, false},
        {"a|b", true, true, false},
        {"a<b>", true, true, false},
        {"a\"b", false, true, false},
        {"std::vector<int>", true, true, false},
        {"int;", false, true, true},
        {"{x}", false, true, true},
        {"`x", false, true, true},
        {"a\tb", false, true, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsReserved(c.text, ReservedSet::FileName), c.fileName) << c.text;
        EXPECT_EQ(ContainsReserved(c.text, ReservedSet::Identifier), c.identifier) << c.text;
        EXPECT_EQ(ContainsReserved(c.text, ReservedSet::CodeText), c.codeText) << c.text;
    }
    // All 34 characters of the identifier set, and nothing that an identifier needs.
    for (const char c : std::string(",./<>?[]{};\"'\\| \t\n\r`~!@#$%^&*()-+="))
        EXPECT_TRUE(ContainsReserved(std::string(1, c), ReservedSet::Identifier)) << int(c);
    // Letters, digits, underscore and colon all lie outside the identifier set, so "a::b" passes
    // this check even though IsUsableName refuses it.
    EXPECT_FALSE(ContainsReserved("azAZ09_:", ReservedSet::Identifier));
}

TEST(PropertyNames, NamesThatWouldBreakWhatTheyBecomeAreRefused) {
    const std::string project = "demo";
    const std::string refused[] = {"",
                                   "a::b",
                                   "a:b",
                                   ":",
                                   "a/b",
                                   "a\\b",
                                   "a\"b",
                                   "a\x01",
                                   "tab\there",
                                   "\x7f",
                                   ".",
                                   "..",
                                   "a.b",
                                   "demo",
                                   "dllmacro",
                                   "orn",  // the kernel's header and namespace, in any case
                                   "ORN",
                                   std::string("a\0b", 3),
                                   std::string(129, 'n')};
    // The project name matches exactly: "Demo" is accepted with project "demo". The kernel word is
    // refused in both cases shown.
    for (const std::string& name : refused) EXPECT_FALSE(IsUsableName(name, project)) << name;
    const std::string accepted[] = {
        "module1", "in_2", "_x", "Demo", "dllmacro2", "x9y", std::string(128, 'n')};
    for (const std::string& name : accepted) EXPECT_TRUE(IsUsableName(name, project)) << name;
    // The message is a fixed line, a blank line, then the name.
    EXPECT_EQ(NotAValidName("a-b"), "Not a valid name:\n\na-b");
    // Shown whole and on one line, never cut at a NUL.
    EXPECT_EQ(NotAValidName(std::string("a\0b\n", 4)), "Not a valid name:\n\na\\x00b\\n");
}

}  // namespace
}  // namespace QN::ui
