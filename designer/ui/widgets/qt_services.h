#pragma once

#include "designer/ui/seams/ui_services.h"

#include <string>

namespace QN::ui {

// The Qt implementations of the services: message boxes, file dialogs, the desktop's programs
// and the print system.
UiServices QtServices();

// Whether the desktop names a program for the file's type (or a type it derives from, as
// text/plain for a log). True when the desktop cannot be asked: its opener is then left to try.
bool DesktopHasProgramFor(const std::string& path);

// Opens the file with the desktop's program for its type, through the desktop's opener
// (xdg-open), which tells a program that cannot start only by its exit status: false then. An
// opener still running after a while has started the program (one without a desktop of its own
// runs inside it) and is left to run. Without xdg-open there is no program to open it: false.
bool DesktopOpens(const std::string& path);

// Opens a web address (http, https or mailto) in the desktop's browser; false for any other
// address, a file's among them: a file is opened through DesktopOpens alone.
bool OpenWebAddress(const std::string& address);

}  // namespace QN::ui
