#pragma once

#include <cstdint>

namespace QN::ui {

// The drawing area of a module's diagram, in pixels.
struct DiagramSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const DiagramSize&, const DiagramSize&) = default;
};

// A module's page size is counted in page units of 1500 by 1125 pixels. Sizes outside 1 to 9 (from an old
// or damaged file) are held to that range, so the view never gets a zero or overflowing size.
DiagramSize DiagramSizeOf(std::int32_t pageWidth, std::int32_t pageHeight);

}  // namespace QN::ui
