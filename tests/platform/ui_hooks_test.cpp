/*
 * Tests the UI hooks with and without handlers installed. With no handler, a message box is
 * written to standard error as "caption: text" and ProcessMessages does nothing. Installed
 * handlers get the calls. NewRaster makes a headless raster unless a factory is installed.
 */
#include "platform/raster.h"
#include "platform/ui_hooks.h"

#include <gtest/gtest.h>

using namespace QN::platform;

TEST(UiHooks, WithoutAWindowMessagesGoToStandardErrorAndEventsAreSkipped) {
    ::testing::internal::CaptureStderr();
    ShowMessageBox("Device Error", "Printer does not support StretchDIBits.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Device Error: Printer does not support StretchDIBits.\n");
    ProcessMessages();  // nothing installed: nothing happens
    // Even without a window, the cursor that was set is the one read back.
    SetScreenCursor(crHourGlass);
    EXPECT_EQ(GetScreenCursor(), crHourGlass);
}

TEST(UiHooks, InstalledHandlersReceiveTheCallsAndSettersReturnThePreviousOne) {
    std::string shown;
    int turns = 0;
    EXPECT_FALSE(SetMessageBoxHandler(
        [&](const std::string& c, const std::string& t) { shown = c + "|" + t; }));
    EXPECT_FALSE(SetProcessMessagesHandler([&] { ++turns; }));
    ShowMessageBox("Caption", "Text");
    ProcessMessages();
    EXPECT_EQ(shown, "Caption|Text");
    EXPECT_EQ(turns, 1);
    // True because a handler was installed before; clearing it restores the defaults for later
    // tests in the process.
    EXPECT_TRUE(SetMessageBoxHandler(nullptr));
    EXPECT_TRUE(SetProcessMessagesHandler(nullptr));
}

TEST(Raster, ComesFromTheInstalledFactoryElseRecordsItsDrawing) {
    auto headless = NewRaster();
    ASSERT_NE(headless, nullptr);
    // A headless raster starts with no size.
    EXPECT_EQ(headless->Width(), 0);
    headless->SetSize(3, 2);
    EXPECT_EQ(headless->Height(), 2);
    int made = 0;
    // The factory's empty pointer comes back from NewRaster as is, with no headless fallback.
    SetRasterFactory([&] {
        ++made;
        return std::unique_ptr<Raster>();
    });
    EXPECT_EQ(NewRaster(), nullptr);
    EXPECT_EQ(made, 1);
    SetRasterFactory(nullptr);
}
