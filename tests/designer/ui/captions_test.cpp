/*
 * Checks the small text and geometry helpers behind the designer's window: its caption, the stored
 * window position and how it is read, clamped and kept from start to start, the choice of help
 * target, new module names, package files and qualified names, the compiler entry of a popup, file
 * filters and input masks converted for Qt, and the HTML taken out of an MHT archive. Each test
 * runs fixed cases through one helper and compares strings; bounds are compared through
 * FormatPosition, so that function's own output is also under test.
 */
#include "designer/ui/logic/captions.h"
#include "designer/ui/logic/dialog_texts.h"
#include "designer/ui/logic/mht.h"

#include <gtest/gtest.h>

#include <set>

namespace QN::ui {
namespace {

TEST(CaptionsTest, CaptionCarriesTheModifiedMark) {
    // The path is shown as given, and a modified project adds a trailing "*".
    EXPECT_EQ(CaptionText("/p/project1.orn", false), "ORN Designer - /p/project1.orn");
    EXPECT_EQ(CaptionText("project1.orn", true), "ORN Designer - project1.orn*");
}

TEST(CaptionsTest, PositionTextIsReadAsFarAsItGoes) {
    const WindowBounds own{10, 20, 800, 600};
    struct Case {
        const char* text;
        std::optional<WindowBounds> expected;
    };
    // Reading stops at the first field that is not a number, and every field not read comes from
    // own: "1 2 x" keeps 1 and 2 and takes 800 by 600; "x" gives own whole; only empty text gives
    // no bounds.
    const Case cases[] = {
        {"", std::nullopt},
        {"1 2 3 4", WindowBounds{1, 2, 3, 4}},
        {"  -5\t7 1024 768 ", WindowBounds{-5, 7, 1024, 768}},
        {"1 2 x", WindowBounds{1, 2, 800, 600}},
        {"x", WindowBounds{10, 20, 800, 600}},
    };
    for (const Case& c : cases) {
        const auto got = ParsePosition(c.text, own);
        // Presence is asserted before *got and *c.expected are read, since reading an empty
        // optional is undefined.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(FormatPosition(*got), FormatPosition(*c.expected)) << c.text;
        }
    }
    EXPECT_EQ(FormatPosition({1, -2, 300, 400}), "1 -2 300 400");
}

TEST(CaptionsTest, BoundsAreBroughtOntoTheScreen) {
    const WindowBounds screen{0, 0, 1280, 1024};
    // The window fits the 1280-wide screen, so only its place moves: x becomes 1280 - 800 = 480
    // and y becomes 0.
    EXPECT_EQ(FormatPosition(ClampToArea({5000, -300, 800, 600}, screen)), "480 0 800 600");
    // A window larger than the screen takes the screen's size and its origin.
    EXPECT_EQ(FormatPosition(ClampToArea({-50, 100, 4000, 3000}, screen)), "0 0 1280 1024");
    EXPECT_EQ(FormatPosition(ClampToArea({100, 100, 800, 600}, screen)), "100 100 800 600");
}

// Each start reads "position", sets the window's own area for the frame the window manager
// draws, and the close writes the outer bounds again: start after start the value stays.
TEST(CaptionsTest, StoredBoundsStayTheSameFromStartToStart) {
    struct Case {
        const char* stored;
        FrameMargins frame;
        WindowBounds area;    // the screen's available area, in the window system's units
        const char* settled;  // what every close writes
    };
    const WindowBounds wide{0, 0, 1920, 1050};
    // A 1000-pixel-high screen at a scale factor of 1.5, less a panel.
    const WindowBounds scaled{0, 0, 1280, 640};
    // Traced: "3000 2000 900 700" on 1920 by 1050 settles at 1920 - 900 = 1020 and 1050 - 700 =
    // 350; on the 640-high area the height becomes 640 and y becomes 0.
    const Case cases[] = {
        {"100 50 1018 737", {}, wide, "100 50 1018 737"},
        {"100 50 1018 737", {1, 24, 1, 1}, wide, "100 50 1018 737"},
        {"100 50 1018 737", {4, 30, 4, 4}, wide, "100 50 1018 737"},
        {"100 50 1018 737", {1, 24, 1, 1}, scaled, "100 0 1018 640"},
        {"", {1, 24, 1, 1}, scaled, "0 0 1016 640"},
        {"", {}, wide, "0 0 1016 712"},
        {"3000 2000 900 700", {2, 20, 2, 2}, wide, "1020 350 900 700"},
    };
    const WindowBounds defaults{0, 0, 1016, 712};
    for (const Case& c : cases) {
        std::string stored = c.stored;
        // Each start reads what the previous close wrote, so any drift between InnerBounds and
        // OuterBounds would show from the second start on.
        for (int start = 0; start < 4; ++start) {
            const WindowBounds inner = InnerBounds(StartBounds(stored, defaults, c.area), c.frame);
            stored = FormatPosition(OuterBounds(inner, c.frame));
            EXPECT_EQ(stored, c.settled) << c.stored << ", start " << start;
        }
    }
}

TEST(CaptionsTest, HelpTargetFollowsTheSettingAndTheFiles) {
    struct Case {
        const char* setting;
        std::set<std::string> files;
        std::string expected;
    };
    const std::string html = "/opt/orn/Help/help.html";
    const std::string mht = "/opt/orn/Help/help.mht";
    // The setting must be exactly "local"; "Local" falls back to the online address, and help.html
    // wins over help.mht when both exist.
    const Case cases[] = {
        {"local", {html, mht}, html},        {"local", {mht}, mht},
        {"local", {}, kOnlineHelpAddress},   {"Local", {html}, kOnlineHelpAddress},
        {"web", {html}, kOnlineHelpAddress}, {"", {html}, kOnlineHelpAddress},
    };
    for (const Case& c : cases) {
        // The lambda answers whether a file exists from the case's set, so no real file is read.
        EXPECT_EQ(ChooseHelpTarget(c.setting, "/opt/orn/",
                                   [&c](const std::string& f) { return c.files.count(f) > 0; }),
                  c.expected)
            << c.setting;
    }
}

TEST(CaptionsTest, NextModuleNameSkipsEveryTakenName) {
    const std::set<std::string> taken{"module1", "module3"};
    // Numbers are tried from 1 upward and the first name not taken is returned.
    EXPECT_EQ(NextModuleName([&](const std::string& n) { return taken.count(n) > 0; }), "module2");
    EXPECT_EQ(NextModuleName([](const std::string&) { return false; }), "module1");
}

TEST(CaptionsTest, OnlyExactOrnFilesArePackages) {
    struct Case {
        const char* path;
        bool package;
    };
    // Only a lowercase ".orn" ending the last path element counts, so "/p.orn/readme" and a bare
    // "orn" are not packages.
    const Case cases[] = {{"/p/X.orn", true},       {"/p/X.ORN", false}, {"/p/X.orn.bak", false},
                          {"/p.orn/readme", false}, {"a.b.orn", true},   {"orn", false}};
    for (const Case& c : cases) EXPECT_EQ(IsPackageProjectFile(c.path), c.package) << c.path;
}

TEST(CaptionsTest, QualifiedNamesAndPackageModules) {
    EXPECT_EQ(QualifiedName("Current Project", "m1"), "m1");
    EXPECT_EQ(QualifiedName("lib", "m1"), "lib::m1");
    // The split is made at the first "::" and the rest stays whole.
    EXPECT_EQ(SplitPackageModule("lib::a::b"),
              std::make_optional(std::make_pair(std::string("lib"), std::string("a::b"))));
    EXPECT_FALSE(SplitPackageModule("module1"));
}

TEST(CaptionsTest, PopupNamesTheCompilerAndItsPicture) {
    struct Case {
        std::optional<std::string> setting;
        const char* caption;
        int image;
    };
    // With no setting the caption names Visual C++ 2005; image 3 comes only with the exact
    // CodeGear string, while the trailing space still shows in the caption.
    const Case cases[] = {
        {std::nullopt, "Open in Visual C++ 2005", 2},
        {"CodeGear C++ 2009", "Open in CodeGear C++ 2009", 3},
        {"Visual C++ 2010", "Open in Visual C++ 2010", 2},
        {"CodeGear C++ 2009 ", "Open in CodeGear C++ 2009 ", 2},
    };
    for (const Case& c : cases) {
        const PopupIdeItem item = PopupIdeCaption(c.setting);
        EXPECT_EQ(item.caption, c.caption);
        EXPECT_EQ(item.image, c.image) << c.caption;
    }
}

TEST(DialogTextsTest, FiltersBecomeQtFilters) {
    // Description and pattern pairs become "description (patterns)" joined by ";;", and ";"
    // between patterns becomes a space.
    EXPECT_EQ(QtFileFilter("Project Files (*.orn)|*.orn|All Files (*)|*"),
              "Project Files (*.orn);;All Files (*)");
    EXPECT_EQ(QtFileFilter("Headers|*.h;*.hpp"), "Headers (*.h *.hpp)");
    // Qt reads the patterns from the description's parentheses, so those must be the real ones.
    EXPECT_EQ(QtFileFilter("Trace files (*.trace;*.trc)|*.trace;*.trc|All files|*"),
              "Trace files (*.trace *.trc);;All files (*)");
    // The patterns after the "|" replace those in the description's parentheses.
    EXPECT_EQ(QtFileFilter("Old (*.x)|*.y"), "Old (*.y)");
    EXPECT_EQ(QtFileFilter(""), "");
}

TEST(DialogTextsTest, MasksBecomeQtMasks) {
    struct Case {
        const char* mask;
        const char* qt;
    };
    const Case cases[] = {{"0;0;", "9; "},
                          {"", ""},
                          {"!99/99;1;_", "!00/00;_"},
                          {"LlAaCc;0;*", "LlNnXx;*"},
                          {"\\0-0", "\\0-9; "}};
    for (const Case& c : cases) EXPECT_EQ(QtInputMask(c.mask), c.qt) << c.mask;
}

TEST(MhtTest, TheHtmlPartIsFoundAndDecoded) {
    const std::string archive =
        "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\n"
        "Content-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: "
        "quoted-printable\r\n\r\n"
        "<p>a=3Db and a soft=\r\n break</p>\r\n--b--\r\n";
    // "=3D" decodes to "=", the soft break "=\r\n" is removed, and the "\r" before the closing
    // boundary stays.
    EXPECT_EQ(HtmlFromMht(archive), "<p>a=b and a soft break</p>\r");
    // Without a text/html part the result is empty.
    EXPECT_EQ(HtmlFromMht("Content-Type: text/plain\n\nnothing"), "");
}

}  // namespace
}  // namespace QN::ui
