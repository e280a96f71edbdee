#pragma once

#include "platform/raster.h"
#include "util/shared_ptr.h"

namespace QN::util {

// A picture shared among owners: copies share one raster, freed with the last copy.
class Bitmap {
public:
    struct BitmapDeleter {
        // Frees only the raster: a brush on its canvas belongs to whoever made it.
        void operator()(platform::Raster* raster) const { delete raster; }
    };

    // A new empty (0 by 0) raster.
    Bitmap();
    Bitmap(int width, int height);

    // Null after a release.
    platform::Raster* Get() const { return handle_.Get(); }
    // The caller becomes the raster's owner; every copy now holds null.
    platform::Raster* Release() { return handle_.Release(); }

private:
    SharedPtr<platform::Raster, BitmapDeleter> handle_;
};

}  // namespace QN::util
