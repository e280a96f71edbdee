/*
 * Converts page units to pixels: each count is first clamped to 1..9, then multiplied by 1500 or
 * 1125.
 */
#include "designer/ui/logic/diagram_size.h"

#include <algorithm>

namespace QN::ui {
namespace {
constexpr std::int32_t kPageUnitWidth = 1500;
constexpr std::int32_t kPageUnitHeight = 1125;
}  // namespace

DiagramSize DiagramSizeOf(std::int32_t pageWidth, std::int32_t pageHeight) {
    // For example, 0 by 12 gives 1500 by 10125.
    return {std::clamp<std::int32_t>(pageWidth, 1, 9) * kPageUnitWidth,
            std::clamp<std::int32_t>(pageHeight, 1, 9) * kPageUnitHeight};
}

}  // namespace QN::ui
