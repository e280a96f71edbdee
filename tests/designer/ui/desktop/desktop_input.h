#pragma once

// Input through the X server of a desktop of the tests' own (on_desktop: an Xvfb and openbox), as
// a user gives it: xdotool's clicks and keys, and wmctrl's window-manager requests, reach the
// designer only through the window manager and when its loop lets user input through.

#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/process.h"

namespace QN::testing {

// A desktop tool (xdotool, wmctrl) run to its end: the X server then holds what it asked for.
inline void Desktop(const std::vector<std::string>& command) {
    const util::ChildRun run = util::RunToEnd(command, "", nullptr, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << command.front() << ": " << run.output;
}

inline void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Desktop(command);
}

inline std::string WindowId(QWidget* widget) { return std::to_string(widget->window()->winId()); }

// A real click on the widget's centre, placed relative to its window by the X server. The move is
// waited for before the click, unless the pointer stands there already: a move onto the place the
// pointer holds makes no motion for the wait to see.
inline void RealClick(QWidget* widget) {
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    if (QCursor::pos() == widget->mapToGlobal(widget->rect().center())) {
        Xdotool({"click", "1"});
        return;
    }
    Xdotool({"mousemove", "--sync", "--window", WindowId(widget), std::to_string(at.x()),
             std::to_string(at.y()), "click", "1"});
}

// A real key press into the widget's window, which the window manager is asked to activate first.
inline void RealKey(QWidget* widget, const std::string& key) {
    Xdotool({"windowactivate", "--sync", WindowId(widget), "key", key});
}

}  // namespace QN::testing
