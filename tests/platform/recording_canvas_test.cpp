/*
 * Tests RecordingCanvas, which logs each drawing call in two forms: as a text line in Script(),
 * and as a record of the pen, brush and font in force at that call, fetched per operation through
 * CallsOf. Text is measured with a fixed metric.
 */
#include "platform/recording_canvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using QN::CanvasOp;
using QN::RecordingCanvas;
using ::testing::ElementsAre;

TEST(RecordingCanvas, RecordsEveryCallInOrderWithItsGeometry) {
    RecordingCanvas canvas;
    canvas.Rectangle(1, 2, 3, 4);
    canvas.Ellipse(5, 6, 7, 8);
    canvas.Polygon({{0, 0}, {5, 0}, {0, 5}});
    canvas.Polyline({{1, 1}, {9, 1}});
    canvas.MoveTo(10, 20);
    canvas.LineTo(30, 20);
    canvas.LineTo(30, 40);
    canvas.TextOut(2, 3, "ab");
    canvas.TextRect({16, 0, 112, 16}, 20, 0, "M");

    // Each LineTo line shows both ends, and its start is the pen position left by the previous
    // MoveTo or LineTo. TextRect writes its point before the bracketed rectangle.
    EXPECT_THAT(
        canvas.Script(),
        ElementsAre("Rectangle 1,2 3,4", "Ellipse 5,6 7,8", "Polygon 0,0 5,0 0,5",
                    "Polyline 1,1 9,1", "MoveTo 10,20", "LineTo 10,20 30,20", "LineTo 30,20 30,40",
                    "TextOut 2,3 ab", "TextRect 20,0 [16,0 112,16] M"));
    EXPECT_EQ(canvas.PenPos(), (QN::CanvasPoint{30, 40}));
}

TEST(RecordingCanvas, EachCallKeepsTheStateItWasMadeWith) {
    RecordingCanvas canvas;
    canvas.pen = {QN::PenMode::NotXor, QN::PenStyle::Solid, QN::clRed, 2};
    canvas.brush = {QN::clBlue, QN::BrushStyle::Clear};
    canvas.font.color = QN::clGreen;
    canvas.Rectangle(0, 0, 1, 1);
    // These changes come after the first Rectangle and must not reach its record, so each record
    // keeps its own copy of the state.
    canvas.pen.color = QN::clBlack;
    canvas.brush.style = QN::BrushStyle::Solid;
    canvas.Rectangle(0, 0, 1, 1);

    const auto rects = canvas.CallsOf(CanvasOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].pen, (QN::Pen{QN::PenMode::NotXor, QN::PenStyle::Solid, QN::clRed, 2}));
    EXPECT_EQ(rects[0].brush, (QN::Brush{QN::clBlue, QN::BrushStyle::Clear}));
    EXPECT_EQ(rects[0].font.color, QN::clGreen);
    EXPECT_EQ(rects[1].pen.color, QN::clBlack);
    EXPECT_EQ(rects[1].brush.style, QN::BrushStyle::Solid);
}

TEST(RecordingCanvas, FixedTextMetricCountsBytes) {
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.TextWidth(""), 0);
    // "abcd" measures 28 and the two-byte "ä" measures 14, so the width is 7 per byte, not per
    // character. The height is 13 for any text, even an empty one.
    EXPECT_EQ(canvas.TextWidth("abcd"), 28);
    EXPECT_EQ(canvas.TextWidth("\xC3\xA4"), 14);  // UTF-8 "ä": two bytes
    EXPECT_EQ(canvas.TextHeight(""), 13);
    EXPECT_EQ(canvas.TextHeight("Ag"), 13);
}
