/*
 * Holds the installed services in a function-local static made on first use. The accessors
 * dereference its pointers, so services must be installed before any call.
 */
#include "designer/ui/seams/ui_services.h"

#include <utility>

namespace QN::ui {

UiServices& Services() {
    static UiServices services;
    return services;
}

IDialogs& Dialogs() { return *Services().dialogs; }
IShell& Shell() { return *Services().shell; }
IPrinters& Printers() { return *Services().printers; }

UiServices InstallServices(UiServices services) {
    return std::exchange(Services(), std::move(services));
}

}  // namespace QN::ui
