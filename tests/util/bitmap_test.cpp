/*
 * Tests SharedPtr's reference counting with a counting deleter, Bitmap's shared raster,
 * CursorSwapper's nested cursor changes and PrintGraphic's drawing and error reports. Static
 * counters on Tracked, reset in each SharedPtr test's SetUp, show how many objects live and when
 * the deleter ran. The cursor and message box tests install their own platform hooks and put back
 * the previous handler at the end, so later tests see the hooks they had. FakePrinter records each
 * scaled draw, and each test can choose whether stretching is offered and whether the draw
 * succeeds.
 */
#include "util/bitmap.h"
#include "util/cursor_swapper.h"
#include "util/print_graphic.h"
#include "util/shared_ptr.h"

#include "platform/ui_hooks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QN::util;

namespace {

// Counts the objects alive and the deletions, to see exactly when the deleter runs.
struct Tracked {
    // Both counters are static inline and so carry over from test to test, which is why the
    // fixture's SetUp sets them back to zero.
    static inline int alive = 0;
    static inline int deleterCalls = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};
struct CountingDeleter {
    // The call is counted before the delete, so a call made with a null pointer still counts, as
    // the Release test expects.
    void operator()(Tracked* p) const {
        ++Tracked::deleterCalls;
        delete p;
    }
};
using Handle = SharedPtr<Tracked, CountingDeleter>;

class SharedPtrTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::alive = Tracked::deleterCalls = 0; }
};

}  // namespace

TEST_F(SharedPtrTest, LastCopyFreesThePointee) {
    {
        Handle first(new Tracked);
        {
            Handle second(first);
            EXPECT_EQ(second.Get(), first.Get());
        }
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(Tracked::deleterCalls, 0);
    }
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(Tracked::deleterCalls, 1);
}

TEST_F(SharedPtrTest, ReleaseNullsEveryCopyAndTheDeleterGetsNull) {
    std::unique_ptr<Tracked> owned;
    {
        Handle first(new Tracked);
        Handle second(first);
        // Release on one copy empties every copy that shares the pointee. The unique_ptr takes the
        // object and deletes it with plain delete when the test ends, after the counts are
        // checked.
        owned.reset(second.Release());
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(second.Get(), nullptr);
    }
    EXPECT_EQ(Tracked::deleterCalls, 1);  // called once, with null
    EXPECT_EQ(Tracked::alive, 1);         // the released object lives on with its new owner
    EXPECT_EQ(Handle().Release(), nullptr);
}

TEST_F(SharedPtrTest, CopyAssignmentKeepsCountsRight) {
    {
        Handle a(new Tracked);
        Handle b(new Tracked);
        Handle empty;
        b = a;  // b's old pointee goes at once
        EXPECT_EQ(Tracked::alive, 1);
        a = a;  // self-assignment changes nothing
        empty = a;
        // Assigning an empty handle drops b's share only; a and empty still hold the object that
        // was a's from the start.
        b = Handle();
        EXPECT_EQ(empty.Get(), a.Get());
        EXPECT_EQ(Tracked::alive, 1);
    }
    EXPECT_EQ(Tracked::alive, 0);
    // Two deletions: one for b's first object at b = a, and one when the last of a and empty
    // leaves the scope.
    EXPECT_EQ(Tracked::deleterCalls, 2);
}

TEST(Bitmap, CopiesShareOneRasterOfTheGivenSize) {
    Bitmap empty;
    // A default Bitmap still holds a raster, of width zero, and not a null pointer.
    ASSERT_NE(empty.Get(), nullptr);
    EXPECT_EQ(empty.Get()->Width(), 0);
    Bitmap picture(40, 30);
    Bitmap copy(picture);
    EXPECT_EQ(copy.Get(), picture.Get());
    EXPECT_EQ(copy.Get()->Width(), 40);
    EXPECT_EQ(copy.Get()->Height(), 30);
    // The resize made through copy shows in picture, so both share one raster object rather than
    // two equal ones.
    copy.Get()->SetSize(0, 0);
    EXPECT_EQ(picture.Get()->Height(), 0);
    std::unique_ptr<QN::platform::Raster> owned(copy.Release());
    EXPECT_EQ(picture.Get(), nullptr);
}

TEST(CursorSwapper, RestoresThePreviousCursorAndTellsTheWindow) {
    std::vector<QN::platform::Cursor> shown;
    // The handler records every cursor it is told about, and the previous handler is kept so it
    // can be put back at the end.
    auto previous =
        QN::platform::SetCursorHandler([&](QN::platform::Cursor c) { shown.push_back(c); });
    QN::platform::SetScreenCursor(5);
    {
        CursorSwapper outer(QN::platform::crHourGlass);
        EXPECT_EQ(QN::platform::GetScreenCursor(), QN::platform::crHourGlass);
        CursorSwapper inner(-2);
    }
    EXPECT_EQ(QN::platform::GetScreenCursor(), 5);
    // 5 comes from SetScreenCursor, then crHourGlass and -2 as outer and inner start, then
    // crHourGlass and 5 as inner and outer end in reverse order.
    EXPECT_EQ(shown, (std::vector<QN::platform::Cursor>{5, QN::platform::crHourGlass, -2,
                                                        QN::platform::crHourGlass, 5}));
    QN::platform::SetCursorHandler(previous);
}

namespace {

struct FakePrinter : QN::platform::PrintSurface {
    bool canStretch = true;
    bool accepts = true;
    std::vector<std::pair<QN::CanvasRect, const QN::platform::Raster*>> drawn;

    bool CanStretchImages() const override { return canStretch; }
    bool DrawImageScaled(const QN::CanvasRect& dest, const QN::platform::Raster& image) override {
        drawn.emplace_back(dest, &image);
        return accepts;
    }
};

class PrintGraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QN::platform::SetMessageBoxHandler(
            [this](const std::string& caption, const std::string& text) {
                boxes.push_back(caption + "|" + text);
            });
    }
    void TearDown() override { QN::platform::SetMessageBoxHandler(previous); }

    FakePrinter printer;
    std::vector<std::string> boxes;
    QN::platform::MessageBoxHandler previous;
    const QN::CanvasRect page{100, 200, 900, 800};
};

}  // namespace

TEST_F(PrintGraphicTest, DrawsTheBitmapScaledIntoTheRectangle) {
    Bitmap picture(40, 30);
    PrintGraphic(&printer, page, picture);
    ASSERT_EQ(printer.drawn.size(), 1u);
    EXPECT_EQ(printer.drawn[0].first, page);
    EXPECT_EQ(printer.drawn[0].second, picture.Get());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintGraphicTest, ReportsDevicesThatCannotPrintPictures) {
    printer.canStretch = false;
    PrintGraphic(&printer, page, Bitmap(4, 4));
    EXPECT_TRUE(printer.drawn.empty());
    printer.canStretch = true;
    printer.accepts = false;
    PrintGraphic(&printer, page, Bitmap(4, 4));
    // The handler joins caption and text with '|'. The first box is for the device that cannot
    // stretch, the second for the draw that returned false.
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Device Error|Printer does not support raster operations.",
                                        "Device Error|Printer does not support StretchDIBits."}));
}

TEST_F(PrintGraphicTest, ReleasedBitmapPrintsNothingAndShowsNothing) {
    Bitmap picture(4, 4);
    std::unique_ptr<QN::platform::Raster> owned(picture.Release());
    // After Release the bitmap holds nothing, so PrintGraphic neither draws nor shows a box.
    PrintGraphic(&printer, page, picture);
    EXPECT_TRUE(printer.drawn.empty());
    EXPECT_TRUE(boxes.empty());
}
