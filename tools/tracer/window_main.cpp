// The trace viewer's window, started by the tracer command with the arguments it was given.

#include "designer/ui/seams/ui_services.h"
#include "designer/ui/widgets/qt_services.h"
#include "tools/tracer/core/command_line.h"
#include "tools/tracer/core/export_target.h"
#include "tools/tracer/window/tracer_window.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread leaves these signals to the handlers, which
    // take an export's temporary file away (the command's handlers did not survive its exec).
    QN::tracer::RemoveUnfinishedExportOnSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const QN::tracer::CommandResult result =
        QN::tracer::RunCommandLine(arguments, std::cout, std::cerr);
    if (!result.window) return result.exitCode;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tracer");
    QN::ui::InstallServices(QN::ui::QtServices());
    QN::tracer::TracerWindow window;
    window.show();
    if (!result.window->file.empty()) window.OpenFile(result.window->file);
    return QApplication::exec();
}
