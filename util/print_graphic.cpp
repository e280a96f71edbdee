#include "util/print_graphic.h"

#include "platform/ui_hooks.h"

namespace QN::util {

void PrintGraphic(platform::PrintSurface* surface, const CanvasRect& rect, Bitmap bitmap) {
    if (!surface->CanStretchImages()) {
        platform::ShowMessageBox("Device Error", "Printer does not support raster operations.");
        return;
    }
    // No picture to take the pixels from: as when reading the bitmap's bits fails, print nothing.
    const platform::Raster* image = bitmap.Get();
    if (!image) return;
    if (!surface->DrawImageScaled(rect, *image))
        platform::ShowMessageBox("Device Error", "Printer does not support StretchDIBits.");
}

}  // namespace QN::util
