#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace QN::monkey {

// A number from 0 to n - 1 (0 when n is not positive): the same sequence for a seed on every
// machine, which the standard distributions do not promise.
inline int Below(std::mt19937& random, int n) {
    return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
}

// One of the items (which must not be empty).
template <typename T>
const T& OneOf(std::mt19937& random, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(random, static_cast<int>(items.size())))];
}

}  // namespace QN::monkey
