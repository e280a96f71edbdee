#pragma once

// Where an element pointer lies in a module's container of its kind, for the editor's selection
// and for removal: elements are held by value, so an address is a position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "designer/model/shapes.h"

namespace QN::Designer {

// The position of shape in elements, found from its address in O(1) and then confirmed, so a
// pointer into anything else (another container, a free copy, the prints) says no.
template <typename Element>
std::optional<std::size_t> PositionIn(const std::vector<Element>& elements, const Shape* shape) {
    if (elements.empty() || shape == nullptr) return std::nullopt;
    const auto first =
        reinterpret_cast<std::uintptr_t>(static_cast<const Shape*>(&elements.front()));
    const auto at = reinterpret_cast<std::uintptr_t>(shape);
    if (at < first || (at - first) % sizeof(Element) != 0) return std::nullopt;
    const std::size_t i = (at - first) / sizeof(Element);
    if (i >= elements.size() || static_cast<const Shape*>(&elements[i]) != shape)
        return std::nullopt;
    return i;
}

}  // namespace QN::Designer
