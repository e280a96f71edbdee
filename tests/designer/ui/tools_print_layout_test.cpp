// The diagram page's arithmetic as a table: grown bounds, scale with its cap, the centred picture
// and the title and footer bands.

#include "designer/ui/logic/print_layout.h"

#include <gtest/gtest.h>

using namespace QN::ui;

TEST(DiagramPageLayout, ScalesCentresAndBandsThePage) {
    struct Row {
        PageBox bounds;
        int width, height;
        double scale;
        PageBox diagram;
    };
    const Row rows[] = {
        // 40 x 30 grown on 480 x 660: sy 19.8, sx 10.8, capped to 8.
        {{4, 4, 36, 26}, 480, 660, 8.0, {80, 210, 400, 450}},
        // Limited by the width: 432 x 100 grown gives sx 1.0 (sy 5.94).
        {{104, 54, 528, 146}, 480, 660, 1.0, {24, 280, 456, 380}},
        // A single point grows to 8 x 8 and prints 64 x 64 at the cap.
        {{10, 10, 10, 10}, 480, 660, 8.0, {208, 298, 272, 362}},
        // Limited by the height.
        {{0, 0, 92, 992}, 1000, 1000, 0.9, {455, 50, 545, 950}},
    };
    for (const auto& row : rows) {
        const auto layout = LayoutDiagramPage(row.bounds, row.width, row.height);
        EXPECT_DOUBLE_EQ(layout.scale, row.scale);
        EXPECT_EQ(layout.diagram, row.diagram)
            << layout.diagram.left << "," << layout.diagram.top << "," << layout.diagram.right
            << "," << layout.diagram.bottom;
        EXPECT_EQ(layout.bounds.Width(), row.bounds.Width() + 8);
        EXPECT_EQ(layout.title, (PageBox{0, 0, row.width, row.height / 20}));
    }
    const auto layout = LayoutDiagramPage({0, 0, 10, 10}, 480, 661);
    EXPECT_EQ(layout.title, (PageBox{0, 0, 480, 33}));
    EXPECT_EQ(layout.footer, (PageBox{0, 641, 480, 661}));  // trunc(661 * 0.97) = 641
    EXPECT_EQ(CentredTextLeft(layout.title, 101), 189);
    EXPECT_EQ(TitleTextTop(layout.title, 12), 10);
    EXPECT_EQ(FooterTextTop(layout.footer, 12), 645);
}
