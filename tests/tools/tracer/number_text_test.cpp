// A number's text against std::to_chars's shortest form, which the exports promise byte for byte:
// whole numbers take their own path, which must choose the scientific form exactly where
// to_chars does and keep the sign of zero.

#include "tools/tracer/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace QN::tracer {
namespace {

// The reference text: std::to_chars with no format or precision writes the shortest form that
// reads back to the same double. Its buffer has kNumberChars bytes, the same size NumberChars gets
// below, so every expected text must fit that size too.
std::string ToChars(double value) {
    char buffer[kNumberChars];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Named values run through the parts where the texts are easiest to get wrong: both signed zeros,
// whole numbers on either side of 2^53 (past which doubles skip odd integers), long runs of
// trailing zeros where the shortest form may turn scientific, halves and small fractions,
// subnormals, the extremes, infinities and both signs of NaN.
TEST(NumberText, EdgeValuesAsToChars) {
    constexpr double kTwo53 = 9007199254740992.0;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values{0.0,
                               -0.0,
                               1,
                               -1,
                               7,
                               10,
                               99,
                               10000,
                               100000,
                               -100000,
                               1000000,
                               1200000,
                               12000000,
                               120000000,
                               123000000,
                               1234567,
                               1e15,
                               1.5e15,
                               1e16,
                               1e17,
                               1e21,
                               1e22,
                               1e23,
                               kTwo53 - 2,
                               kTwo53 - 1,
                               kTwo53,
                               kTwo53 + 2,
                               -(kTwo53 - 1),
                               -kTwo53,
                               4503599627370496.0,
                               4503599627370495.5,
                               9.2233720368547758e18,
                               -9.2233720368547758e18,
                               1.8446744073709552e19,
                               0.5,
                               -0.5,
                               0.1,
                               1e-7,
                               123.25,
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               inf,
                               -inf,
                               std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN()};
    // Every power of ten and its neighbours, each with a run of trailing digits.
    for (double power = 1; power < 1e20; power *= 10)
        for (const double value : {power, power - 1, power + 1, 3 * power, 25 * power, power / 8})
            values.insert(values.end(), {value, -value});
    // Texts are compared rather than values, so the signs of zero and NaN count. SCOPED_TRACE puts
    // the expected text on any failure.
    for (const double value : values) {
        SCOPED_TRACE(ToChars(value));
        EXPECT_EQ(NumberText(value), ToChars(value));
    }
}

// Whole numbers of every length and every count of trailing zeros, then bit patterns of all
// kinds: doubles of any exponent, and the small fractions and counts a model's traces hold.
TEST(NumberText, RandomValuesAsToChars) {
    // A fixed seed gives the same draws on each run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    // Two million draws report through a count and the first mismatch, not one failure per value.
    std::size_t differences = 0;
    std::string first;
    const auto check = [&](double value) {
        char buffer[kNumberChars];
        // The text NumberChars writes into a buffer the size of the reference's, checked on the
        // same footing as NumberText above.
        const std::string text(buffer, NumberChars(buffer, value));
        if (text == ToChars(value)) return;
        // The post-increment is zero only once, so first keeps the earliest mismatch.
        if (differences++ == 0) first = ToChars(value) + " written as " + text;
    };
    for (int i = 0; i < 1000000; ++i) {
        // Drawn below 2^53, so every whole number here, and each one made from it, is exactly a
        // double.
        const std::uint64_t digits = random() % 9007199254740992u;
        std::uint64_t whole = digits;
        // Dropping 0 to 16 digits varies the length. For example, 123456 with a cut of 2 becomes
        // 1234.
        for (int cut = static_cast<int>(random() % 17); cut > 0; --cut) whole /= 10;
        // Zeros are added only while the number is below 900719925474099. Times ten it then stays
        // at most 9007199254740980, below 2^53 and still exact.
        for (int zeros = static_cast<int>(random() % 17); zeros > 0 && whole < 900719925474099u;
             --zeros)
            whole *= 10;
        check(static_cast<double>(whole));
        check(-static_cast<double>(whole));
        check(static_cast<double>(random() % 100000));
    }
    for (int i = 0; i < 1000000; ++i) {
        // Raw bits reinterpreted cover every exponent and subnormals, and now and then an infinity
        // or NaN.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        check(value);
        // The top 16 bits over 65536 give fractions in [0, 1) on a 1/65536 grid. These are exact
        // binary fractions with short texts.
        check(static_cast<double>(random() >> 48) / 65536.0);
        // Smooth values with full mantissas, like a model's sampled signals.
        check(std::sin(static_cast<double>(i) / 5000.0) * 100);
    }
    // A single check, after both loops.
    EXPECT_EQ(differences, 0u) << "first: " << first;
}

}  // namespace
}  // namespace QN::tracer
