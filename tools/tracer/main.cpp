// The trace viewer: a window on a trace file, or a headless command (see command_line.h).

#include "tools/tracer/core/command_line.h"
#include "tools/tracer/window/tracer_app.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const QN::tracer::CommandResult result =
        QN::tracer::RunCommandLine(arguments, std::cout, std::cerr);
    if (!result.window) return result.exitCode;
    return QN::tracer::RunTracerWindow(argc, argv, result.window->file);
}
