#pragma once

#include "designer/ui/seams/ui_services.h"

namespace QN::ui {

// The Qt implementations of the services: message boxes, file dialogs, the desktop's programs
// and the print system.
UiServices QtServices();

}  // namespace QN::ui
