/*
 * Reads and writes the integers of the property inspector. StrToIntDef reads a signed decimal or
 * hex value and falls back to a default. PositionText and ParsePositionText write and read "(x,
 * y)". The last two functions turn texts into page units limited to 1..9 and into stack sizes.
 */
#include "designer/ui/logic/property_edit_numbers.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace QN::ui {

namespace {

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // A letter beyond the base, such as 'a' in base 10, gives -1 like any other non-digit.
    return value < base ? value : -1;
}

}  // namespace

std::int32_t StrToIntDef(const std::string& text, std::int32_t def) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Hex is marked by "$", "x" or "0x" after the sign; for example, "-$1F" reads -31.
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text of only blanks, a sign or a prefix gives def.
    if (i == n) return def;
    // The magnitude is gathered in 64 bits and checked after every digit, so no text overflows.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return def;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return def;
    }
    // Negating cannot overflow here, since magnitude never exceeds limit.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string PositionText(std::int32_t x, std::int32_t y) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "(" + std::string.
    std::string text = "(";
    text += std::to_string(x);
    text += ", ";
    text += std::to_string(y);
    text += ')';
    return text;
}

namespace {

// Reads an optionally signed decimal integer at i after blanks; 0 when none is there. The value
// saturates at the 32-bit limits.
std::int32_t ReadDecimal(const std::string& text, std::size_t& i) {
    const std::size_t n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Capping at 2^32 stops the 64-bit value from growing; the clamp then saturates, so
        // "99999999999" gives 2147483647.
        value = std::min<std::int64_t>(value * 10 + (text[i++] - '0'), std::int64_t{1} << 32);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

PositionValue ParsePositionText(const std::string& text) {
    // This skips the first character, taken to be "(", before x; the i + 1 below skips the comma.
    // For "(3, -4)", x stops at index 2, y starts at 3, and the blank is skipped to read -4.
    // Missing numbers read 0.
    std::size_t i = std::min<std::size_t>(1, text.size());
    PositionValue value;
    value.x = ReadDecimal(text, i);
    i = std::min(i + 1, text.size());
    value.y = ReadDecimal(text, i);
    return value;
}

std::int32_t PageUnitsFromText(const std::string& text) {
    // Invalid text gives 1, and any value is clamped to 1..9; for example, "12" gives 9.
    return std::clamp<std::int32_t>(StrToIntDef(text, 1), 1, 9);
}

// Invalid text, or a value beyond the 32-bit range, gives 0.
std::int32_t StackSizeFromText(const std::string& text) { return StrToIntDef(text, 0); }

}  // namespace QN::ui
