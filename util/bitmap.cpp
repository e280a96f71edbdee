/*
 * Creates the platform raster, then sizes it only when creation gave one.
 */
#include "util/bitmap.h"

namespace QN::util {

Bitmap::Bitmap() : handle_(platform::NewRaster().release()) {}

Bitmap::Bitmap(int width, int height) : Bitmap() {
    if (Get()) Get()->SetSize(width, height);
}

}  // namespace QN::util
