#include "tools/tracer/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace QN::tracer {

namespace {

// Below this every integer is a double of its own, so its shortest text holds all its digits
// (less trailing zeros) and no other double reads back from them.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// An integer's shortest text: its digits, or the scientific form where that is shorter (the
// fixed form wins a tie): 100000 is "1e+05", 10000 stays, 12000000 is "1.2e+07". At most 16
// digits, so the exponent always has two.
char* IntegerChars(char* at, std::uint64_t magnitude, bool negative) {
    if (negative) *at++ = '-';
    char digits[20];
    const std::size_t length = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    std::size_t significant = length;
    while (significant > 1 && digits[significant - 1] == '0') --significant;
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
    if (scientific >= length) {
        std::memcpy(at, digits, length);
        return at + length;
    }
    *at++ = digits[0];
    if (significant > 1) {
        *at++ = '.';
        std::memcpy(at, digits + 1, significant - 1);
        at += significant - 1;
    }
    const std::size_t exponent = length - 1;
    *at++ = 'e';
    *at++ = '+';
    *at++ = static_cast<char>('0' + exponent / 10);
    *at++ = static_cast<char>('0' + exponent % 10);
    return at;
}

}  // namespace

char* NumberChars(char* at, double value) {
    // Most values of a model's traces are whole numbers (counts, states, levels), which need
    // none of the general search for the shortest digits.
    if (value > -kExactIntegers && value < kExactIntegers) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value)
            return IntegerChars(at, static_cast<std::uint64_t>(whole < 0 ? -whole : whole),
                                std::signbit(value));
    }
    return std::to_chars(at, at + kNumberChars, value).ptr;
}

std::string NumberText(double value) {
    char buffer[kNumberChars];
    return std::string(buffer, NumberChars(buffer, value));
}

}  // namespace QN::tracer
