#pragma once

// Where the parts of a printed diagram page go, for a page of W x H device pixels: the title band
// at the top, the footer band from 97 % of the height, and the diagram scaled to at most 90 % of
// the page either way (and at most eightfold), centred.
namespace QN::ui {

struct PageBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PageBox&) const = default;
};

struct DiagramPageLayout {
    PageBox bounds;  // the module's bounds grown by 4 on every side: the picture's area
    double scale = 1.0;
    PageBox title;    // (0, 0, W, H / 20)
    PageBox footer;   // (0, trunc(H * 0.97), W, H)
    PageBox diagram;  // the picture, trunc(bounds * scale), centred on the page
};

DiagramPageLayout LayoutDiagramPage(const PageBox& moduleBounds, int pageWidth, int pageHeight);

// The top-left corner of a text of that size: centred across the band, and in the title band
// halfway down from the page's top, in the footer band halfway between its edges (integer halves).
int CentredTextLeft(const PageBox& band, int textWidth);
int TitleTextTop(const PageBox& band, int textHeight);
int FooterTextTop(const PageBox& band, int textHeight);

}  // namespace QN::ui
