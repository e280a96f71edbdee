// A message box with a short text, framed by a window manager (on_desktop: openbox under an
// Xvfb): the title bar has room for the box's caption beside the frame's own buttons, so the
// caption is not cut. A picture of the screen is kept for a reviewer.

#include "designer/ui/seams/ui_services.h"
#include "desktop_input.h"
#include "support/screenshot_folder.h"
#include "ui_fixture.h"
#include "user_input.h"
#include "util/process.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace QN::testing {
namespace {

// The window's id as xwininfo writes it, and what xwininfo says of the window and those below it.
std::string Tree(const std::string& id) {
    return util::RunToEnd({"xwininfo", "-tree", "-id", id}, "", nullptr, std::nullopt).output;
}

// The room the window manager gives the caption: its frame (the window's parent) holds the
// title bar, and the bar holds the icon, the caption's label and the buttons, each a window of
// its own; the label is the widest of them. 0 when the window is not framed yet.
int CaptionLabelWidth(QWidget& window) {
    std::smatch parent;
    const std::string own = Tree(WindowId(&window));
    if (!std::regex_search(own, parent, std::regex("Parent window id: (0x[0-9a-f]+)"))) return 0;
    std::istringstream frame(Tree(parent[1].str()));
    // The frame's windows are indented by five, the windows below them by eight. The bar is the
    // frame's window that holds the most; the frame's borders are windows too, a few pixels high.
    const std::regex size(R"(\(\) +([0-9]+)x([0-9]+)\+)");
    struct Holder {
        int parts = 0;
        int widest = 0;
    };
    std::vector<Holder> holders;
    for (std::string line; std::getline(frame, line);) {
        if (line.rfind("     0x", 0) == 0) holders.emplace_back();
        std::smatch found;
        if (holders.empty() || line.rfind("        0x", 0) != 0 ||
            !std::regex_search(line, found, size))
            continue;
        ++holders.back().parts;
        if (std::stoi(found[2].str()) >= 8)
            holders.back().widest = std::max(holders.back().widest, std::stoi(found[1].str()));
    }
    const auto bar =
        std::max_element(holders.begin(), holders.end(),
                         [](const Holder& a, const Holder& b) { return a.parts < b.parts; });
    return bar == holders.end() ? 0 : bar->widest;
}

class CaptionRoom : public UiTest {};

// The box that says modules were updated on a return to the designer: the title bar's label
// holds its caption whole in the bar's font (openbox's: Sans, bold, 8 points), beside the
// window's icon and the bar's buttons.
TEST_F(CaptionRoom, AShortMessageLeavesRoomForItsCaption) {
    Start();
    RealDialogs real;
    ModalAnswers answers;
    int caption = 0;
    int label = 0;
    answers.Do([&](QWidget& box) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(SettleUntil([&] { return (label = CaptionLabelWidth(box)) > 0; }));
        QFont titleFont("Sans");
        titleFont.setPointSize(8);
        titleFont.setBold(true);
        caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
        const QString picture =
            QString::fromStdString(ScreenshotFolder() + "/modules_were_updated_box.png");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(picture));
        EXPECT_TRUE(ClickButton(&box, "OK"));
    });
    ui::Dialogs().ShowMessage("", "Modules were updated");
    ASSERT_TRUE(answers.WaitAllGiven());
    EXPECT_GE(label, caption);
}

}  // namespace
}  // namespace QN::testing
