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

}  // namespace QN::ui
