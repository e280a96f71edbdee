/*
 * Checks ExtractUserCode, which scans a file's lines for the user region and returns Complete,
 * Incomplete or NoLines. Only on Complete does it overwrite the output string, with the lines
 * between the markers, each preceded by a newline. On any other result the output keeps what it
 * held before.
 */
#include "designer/codegen/user_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QN::Designer;

namespace {

const std::string S = "#pragma region ORN User Code";
const std::string E = "#pragma endregion";
const std::string OldS = "//<ORN_user>";
const std::string OldE = "//</ORN_user>";
// The output's value before each call, so a row that expects kHeld shows the held code was left
// untouched.
const std::string kHeld = "\nheld before";

struct RegionRow {
    const char* shape;
    std::vector<std::string> lines;
    UserCodeRegion result;
    std::string code;  // what out holds afterwards
};

TEST(ExtractUserCode, RegionShapes) {
    // The start must be the whole line, in any letter case, with no indent or trailing blank. The
    // end is the last end marker after the start, so a user's own endregion stays inside and one
    // before the start is passed over. New markers win over old ones, and an old start is never
    // paired with a new end.
    const RegionRow rows[] = {
        {"plain region", {"a", S, "x", "  y", E, "b"}, UserCodeRegion::Complete, "\nx\n  y"},
        {"markers in other case",
         {"#PRAGMA REGION orn user code", "x", "#Pragma EndRegion"},
         UserCodeRegion::Complete,
         "\nx"},
        {"empty region", {S, E}, UserCodeRegion::Complete, ""},
        {"one empty line", {S, "", E}, UserCodeRegion::Complete, "\n"},
        {"blank-only line kept", {S, "   ", E}, UserCodeRegion::Complete, "\n   "},
        {"old markers", {"a", OldS, "x", OldE}, UserCodeRegion::Complete, "\nx"},
        {"old and new: new wins",
         {OldS, "old", OldE, S, "new", E},
         UserCodeRegion::Complete,
         "\nnew"},
        {"user's own endregion stays inside",
         {S, "#pragma region Mine", "x", E, "y", E, "};"},
         UserCodeRegion::Complete,
         "\n#pragma region Mine\nx\n#pragma endregion\ny"},
        {"end before start, then a real end", {E, "g", S, "x", E}, UserCodeRegion::Complete, "\nx"},
        // Damaged regions keep what was held.
        {"no markers", {"a", "b"}, UserCodeRegion::Incomplete, kHeld},
        {"empty file", {}, UserCodeRegion::Incomplete, kHeld},
        {"start only", {"a", S, "x"}, UserCodeRegion::Incomplete, kHeld},
        {"end only", {"generated", "x", E, "b"}, UserCodeRegion::Incomplete, kHeld},
        {"end before start", {"a", E, "x", S, "b"}, UserCodeRegion::Incomplete, kHeld},
        {"indented start", {"  " + S, "x", E}, UserCodeRegion::Incomplete, kHeld},
        {"start with a trailing blank", {S + " ", "x", E}, UserCodeRegion::Incomplete, kHeld},
        {"old start with new end: no fallback", {OldS, "x", E}, UserCodeRegion::Incomplete, kHeld},
        {"old start only", {OldS, "x"}, UserCodeRegion::Incomplete, kHeld},
    };
    for (const RegionRow& row : rows) {
        // Reset for every row, so no row sees what an earlier row put there.
        std::string out = kHeld;
        EXPECT_EQ(ExtractUserCode(&row.lines, out), row.result) << row.shape;
        EXPECT_EQ(out, row.code) << row.shape;
    }
}

TEST(ExtractUserCode, NoLinesLeavesTheOutputAlone) {
    std::string out = kHeld;
    // A null line list means no file was read; the output keeps what it held.
    EXPECT_EQ(ExtractUserCode(nullptr, out), UserCodeRegion::NoLines);
    EXPECT_EQ(out, kHeld);
}

TEST(ExtractUserCode, WrittenCodeComesBackUnchanged) {
    for (const std::string code :
         {"", "\n", "\n\n", "\n  ", "\n\tint a;", "\n#pragma endregion\nint b;"}) {
        // The writers put the code right after the start marker, then a line break and the end.
        std::vector<std::string> lines{"// banner", S};
        // Writers put each line after a newline, so dropping the first character and splitting on
        // '\n' gives the lines back: "\n\n" becomes rest "\n", which splits into two empty lines,
        // and those read back as "\n\n". An empty code gives no lines and reads back as "".
        std::string rest = code.empty() ? "" : code.substr(1);
        std::size_t start = 0;
        if (!code.empty()) {
            while (true) {
                // On the last piece stop is npos, and substr then takes everything up to the end.
                std::size_t stop = rest.find('\n', start);
                lines.push_back(rest.substr(start, stop - start));
                if (stop == std::string::npos) break;
                start = stop + 1;
            }
        }
        lines.push_back(E);
        lines.push_back("};");
        // Even an empty code must replace "stale", showing that a complete region always
        // overwrites the output.
        std::string out = "stale";
        EXPECT_EQ(ExtractUserCode(&lines, out), UserCodeRegion::Complete);
        EXPECT_EQ(out, code);
    }
}

}  // namespace
