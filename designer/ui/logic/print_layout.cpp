/*
 * Computes the rectangles of a printed diagram page from the module's bounds and the page's size
 * in device pixels.
 */
#include "designer/ui/logic/print_layout.h"

namespace QN::ui {

DiagramPageLayout LayoutDiagramPage(const PageBox& moduleBounds, int pageWidth, int pageHeight) {
    DiagramPageLayout layout;
    layout.bounds = {moduleBounds.left - 4, moduleBounds.top - 4, moduleBounds.right + 4,
                     moduleBounds.bottom + 4};
    const double width = pageWidth;
    const double height = pageHeight;
    // The smaller of the two 90 % fits wins, so the picture fits both ways. For example, module
    // bounds (0,0,200,100) grow to 208 x 108; on a 2000 x 1000 page, sx ≈ 8.65 and sy ≈ 8.33. The
    // scale is capped to 8, giving a 1664 x 864 diagram at (168, 68).
    const double sy = height * 0.9 / layout.bounds.Height();
    const double sx = width * 0.9 / layout.bounds.Width();
    layout.scale = sy < sx ? sy : sx;
    if (layout.scale >= 8.0) layout.scale = 8.0;
    const int w = static_cast<int>(layout.bounds.Width() * layout.scale);
    const int h = static_cast<int>(layout.bounds.Height() * layout.scale);
    layout.title = {0, 0, pageWidth, pageHeight / 20};
    layout.footer = {0, static_cast<int>(height * 0.97), pageWidth, pageHeight};
    const int left = (pageWidth - w) / 2;
    const int top = (pageHeight - h) / 2;
    layout.diagram = {left, top, left + w, top + h};
    return layout;
}

// Centring uses only band.right, so it assumes a band starting at x 0, as both bands do.
// TitleTextTop likewise measures from the page's top.
int CentredTextLeft(const PageBox& band, int textWidth) { return (band.right - textWidth) / 2; }
int TitleTextTop(const PageBox& band, int textHeight) { return (band.bottom - textHeight) / 2; }
int FooterTextTop(const PageBox& band, int textHeight) {
    return (band.top + band.bottom - textHeight) / 2;
}

}  // namespace QN::ui
