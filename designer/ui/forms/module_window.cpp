/*
 * Holds the one ModuleWindow that module pages reach through TheModuleWindow, stored by
 * SetModuleWindow.
 */
#include "designer/ui/forms/module_window.h"

namespace {

// Stays null until SetModuleWindow is called.
ModuleWindow* window = nullptr;

}  // namespace

ModuleWindow* TheModuleWindow() { return window; }

void SetModuleWindow(ModuleWindow* moduleWindow) { window = moduleWindow; }
