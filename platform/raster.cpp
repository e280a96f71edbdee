/*
 * Hands out rasters from an installable factory, falling back to one that only keeps its size and
 * records its drawing into a RecordingCanvas.
 */
#include "platform/raster.h"

#include "platform/recording_canvas.h"

#include <utility>

namespace QN::platform {

namespace {

class RecordingRaster : public Raster {
public:
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    Canvas& GetCanvas() override { return canvas_; }

private:
    int width_ = 0;
    int height_ = 0;
    RecordingCanvas canvas_;
};

// A function-local static, built on first use whatever the order of static initialisation.
RasterFactory& Factory() {
    static RasterFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<Raster> NewRaster() {
    if (Factory()) return Factory()();
    return std::make_unique<RecordingRaster>();
}

// An empty factory tests false in NewRaster, so installing one brings back the recording default.
RasterFactory SetRasterFactory(RasterFactory factory) {
    return std::exchange(Factory(), std::move(factory));
}

}  // namespace QN::platform
