#pragma once

#include "platform/canvas.h"
#include "platform/raster.h"

// A printer page that pictures are printed onto; the window implements it on its printer.
namespace QN::platform {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Whether the device can draw a picture scaled to a rectangle at all.
    virtual bool CanStretchImages() const = 0;
    // Draws the whole image scaled into dest (device pixels, right and bottom excluded); false
    // when the device refused it.
    virtual bool DrawImageScaled(const CanvasRect& dest, const Raster& image) = 0;
};

}  // namespace QN::platform
