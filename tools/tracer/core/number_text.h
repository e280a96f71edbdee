#pragma once

#include <cstddef>
#include <string>

namespace QN::tracer {

// Room for any text NumberChars writes.
inline constexpr std::size_t kNumberChars = 32;

// The shortest text that reads back as the same double ("0.1", "2", "1e+20", "nan", "-inf"),
// written at `at`, which has room for kNumberChars; returns its end. Byte for byte what
// std::to_chars gives without a format.
char* NumberChars(char* at, double value);

std::string NumberText(double value);

}  // namespace QN::tracer
