/*
 * Starts the tracer's Qt window on an optional file and returns its exit code, or returns 1 at
 * once when the environment names no display or platform.
 */
#include "tools/tracer/window/tracer_app.h"

#include "tools/tracer/window/tracer_window.h"

#include <QApplication>

#include <iostream>

namespace QN::tracer {

int RunTracerWindow(int& argc, char** argv, const std::string& file) {
    // Qt would abort; a script that forgot its option gets a line instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "tracer: no display to show the window on (--dump, --csv and --vcd need "
                     "none)\n";
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tracer");
    TracerWindow window;
    window.show();
    // Opened once the window is shown, so the reading message shows in it; a failed open still
    // leaves the window running.
    if (!file.empty()) window.OpenFile(file);
    return QApplication::exec();
}

}  // namespace QN::tracer
