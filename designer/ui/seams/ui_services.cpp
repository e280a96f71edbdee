#include "designer/ui/seams/ui_services.h"

#include <cassert>
#include <thread>
#include <utility>

namespace QN::ui {

namespace {

// The thread that installed the services is the window's: a box or a dialog asked for from any
// other thread would touch widgets that Qt allows on that thread alone.
std::thread::id& WindowThread() {
    static std::thread::id thread;
    return thread;
}

}  // namespace

UiServices& Services() {
    static UiServices services;
    assert(WindowThread() == std::thread::id() || WindowThread() == std::this_thread::get_id());
    return services;
}

IDialogs& Dialogs() { return *Services().dialogs; }
IShell& Shell() { return *Services().shell; }
IPrinters& Printers() { return *Services().printers; }

UiServices InstallServices(UiServices services) {
    WindowThread() = std::this_thread::get_id();
    return std::exchange(Services(), std::move(services));
}

}  // namespace QN::ui
