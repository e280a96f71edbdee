#pragma once

#include "platform/canvas.h"

#include <functional>
#include <memory>

// A picture in memory that can be drawn into through the canvas interface: what the designer
// keeps its cached diagram in and prints from. The window supplies image-backed rasters; the
// default one records its drawing, for tests and headless use.
namespace QN::platform {

class Raster {
public:
    virtual ~Raster() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // 0 by 0 is a valid size.
    virtual void SetSize(int width, int height) = 0;
    virtual Canvas& GetCanvas() = 0;
};

// A new empty (0 by 0) raster from the installed factory, or a recording one without a factory.
std::unique_ptr<Raster> NewRaster();
using RasterFactory = std::function<std::unique_ptr<Raster>()>;
// Returns the factory that was installed before.
RasterFactory SetRasterFactory(RasterFactory factory);

}  // namespace QN::platform
