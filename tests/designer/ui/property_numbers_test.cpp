/*
 * Tests the number parsers behind numeric property rows. StrToIntDef reads leading spaces, an
 * optional sign, and decimal or hex digits into a 32-bit value. Hex is marked by "$", "x" or "0x"
 * in either case. Anything else, including a tab, trailing text or an out-of-range value, returns
 * the given default. PositionText and ParsePositionText write and read "(x, y)". Page units and
 * stack sizes are derived from the same kind of reading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "designer/ui/logic/property_edit_numbers.h"

namespace QN::ui {
namespace {

// Values outside the 32-bit range return the default 7 rather than wrapping: 2147483648 and
// $80000000 both give 7, while -2147483648 is read exactly.
TEST(PropertyNumbers, StrToIntDefTable) {
    struct Case {
        std::string text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"  -3", -3},
        {"+5", 5},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 7},
        {"-2147483649", 7},
        {"$80000000", 7},
        {"99999999999999999999", 7},
        {"", 7},
        {"   ", 7},
        {"12a", 7},
        {"12 ", 7},
        {"-", 7},
        {"$", 7},
        {"0x", 7},
        {"1.5", 7},
        {"\t4", 7},
        {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntDef(c.text, 7), c.expected) << '"' << c.text << '"';
}

TEST(PropertyNumbers, PositionTextReadsBackWhatItWrites) {
    EXPECT_EQ(PositionText(40, -16), "(40, -16)");
    EXPECT_EQ(ParsePositionText("(40, -16)"), (PositionValue{40, -16}));
    EXPECT_EQ(ParsePositionText("(0, 0)"), (PositionValue{0, 0}));
    // Both 32-bit extremes survive a write and read back, so neither step loses range.
    EXPECT_EQ(ParsePositionText(PositionText(INT32_MIN, INT32_MAX)),
              (PositionValue{INT32_MIN, INT32_MAX}));
    // Whatever cannot be read counts as 0 and nothing reads past the text.
    EXPECT_EQ(ParsePositionText(""), (PositionValue{0, 0}));
    EXPECT_EQ(ParsePositionText("(7"), (PositionValue{7, 0}));
}

// Page units are kept within 1 to 9, with unreadable text giving 1. For example, "12" and "$20"
// (32) give 9, while "0" and "-4" give 1. A stack size takes the read value as it is, negatives
// included, and unreadable text gives 0.
TEST(PropertyNumbers, PageUnitsAndStackSizes) {
    struct Case {
        std::string text;
        std::int32_t pageUnits;
        std::int32_t stackSize;
    };
    const Case cases[] = {
        {"3", 3, 3},   {"9", 9, 9},   {"0", 1, 0},   {"", 1, 0},
        {"abc", 1, 0}, {"12", 9, 12}, {"-4", 1, -4}, {"$20", 9, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageUnitsFromText(c.text), c.pageUnits) << c.text;
        EXPECT_EQ(StackSizeFromText(c.text), c.stackSize) << c.text;
    }
}

}  // namespace
}  // namespace QN::ui
