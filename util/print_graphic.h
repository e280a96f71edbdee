#pragma once

#include "platform/print_surface.h"
#include "util/bitmap.h"

namespace QN::util {

// Prints the bitmap scaled into rect on the printer page. A device that cannot scale pictures, or
// refuses this one, is reported in a message box captioned "Device Error"; nothing is thrown and
// the print job goes on. A released bitmap prints nothing and shows nothing.
void PrintGraphic(platform::PrintSurface* surface, const CanvasRect& rect, Bitmap bitmap);

}  // namespace QN::util
