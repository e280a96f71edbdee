// The trace viewer: a window on a trace file, or a headless command (see command_line.h).

#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/qt_services.h"
#include "tools/tracer/core/command_line.h"
#include "tools/tracer/window/tracer_window.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

int RunWindow(int& argc, char** argv, const std::string& file) {
    // Qt would abort; a script that forgot its option gets a line instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "tracer: no display to show the window on (--dump, --csv and --vcd need "
                     "none)\n";
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tracer");
    QN::ui::InstallServices(QN::ui::QtServices());
    QN::tracer::TracerWindow window;
    window.show();
    if (!file.empty()) window.OpenFile(file);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const QN::tracer::CommandResult result =
        QN::tracer::RunCommandLine(arguments, std::cout, std::cerr);
    if (!result.window) return result.exitCode;
    return RunWindow(argc, argv, result.window->file);
}
