// The trace viewer's command: the headless forms run here, on the core alone, so that an export
// pays for no window library it never uses; the window is its own program, which this one
// becomes (the same process, the arguments as given).

#include "orn_install_dirs.h"
#include "tools/tracer/core/command_line.h"
#include "tools/tracer/core/export_target.h"
#include "util/identity.h"
#include "util/process.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kWindowProgram = "tracer-window";

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

int RunWindow(char** argv) {
    // The window library would abort; a script that forgot its option gets a line instead.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::cerr << "tracer: no display to show the window on (--dump, --csv and --vcd need "
                     "none)\n";
        return 1;
    }
    const std::string folder = QN::util::FindBesideProgram(
        QN::util::ExeDirectory(false), {ORN_TRACER_WINDOW_FOLDERS}, kWindowProgram, true);
    if (folder.empty()) {
        std::cerr << "tracer: the window program " << kWindowProgram << " is not installed\n";
        return 1;
    }
    const std::string program = folder + "/" + kWindowProgram;
    argv[0] = const_cast<char*>(program.c_str());
    const int error = QN::util::ReplaceProcess(program, argv);
    std::cerr << "tracer: cannot start " << program << ": " << std::strerror(error) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QN::tracer::RemoveUnfinishedExportOnSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const QN::tracer::CommandResult result =
        QN::tracer::RunCommandLine(arguments, std::cout, std::cerr);
    if (!result.window) return result.exitCode;
    return RunWindow(argv);
}
