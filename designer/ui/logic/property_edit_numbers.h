#pragma once

// Number texts of the property inspector and its small dialogs: the class library's forgiving
// integer conversion, the "(x, y)" text of a position row and the limits of a module's page size.

#include <cstdint>
#include <string>

namespace QN::ui {

// The text's integer value, or def when the text holds none. Accepted: leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// An empty text, any other character (trailing blanks included) or a value outside the signed
// 32-bit range gives def.
std::int32_t StrToIntDef(const std::string& text, std::int32_t def);

struct PositionValue {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PositionValue&) const = default;
};

// "(" + x + ", " + y + ")", both decimal.
std::string PositionText(std::int32_t x, std::int32_t y);

// Reads a position row: skips one character, reads a decimal integer after leading blanks, skips
// one character, reads the second. A number that cannot be read counts as 0.
PositionValue ParsePositionText(const std::string& text);

// A page width or height as typed: the integer value, 1 when the text is no integer, held to the
// one digit the row allows, 1 to 9.
std::int32_t PageUnitsFromText(const std::string& text);

// A stack size as typed: the integer value, 0 when the text is no integer. Only positive sizes
// are usable; 0 and below are refused by the caller.
std::int32_t StackSizeFromText(const std::string& text);

}  // namespace QN::ui
