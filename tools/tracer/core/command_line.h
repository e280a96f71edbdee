#pragma once

// The viewer's command line. With no argument or one file it opens its window; the other forms
// work without a display, for scripts and CI:
//   tracer --dump [OUT] FILE                   each trace's name, count and samples
//   tracer --csv OUT FILE                      every trace as CSV
//   tracer --vcd OUT FILE [--timescale UNIT]   every trace as VCD, one tick = UNIT (1 ns)
// OUT "-" (and a dump without OUT) is the standard output, as is any name of one of the process's
// descriptors (/dev/stdout); a symbolic link is written through to its target, a device or FIFO
// into itself, and a file is replaced only once its export is complete; the trace file itself and
// a file the user may not write are refused (WriteExport). Exit codes: 0 done, 1 the file could not be read or the output not
// written, 2 a wrong command line. Every failure is one line on the error stream.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace QN::tracer {

struct WindowRequest {
    std::string file;  // empty: no file
};

// What the arguments (after the program's name) ask for: the window, or the headless command's
// exit code once it has run.
struct CommandResult {
    std::optional<WindowRequest> window;
    int exitCode = 0;
};

CommandResult RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                             std::ostream& err);

// A message as one line: line breaks and other control characters become blanks.
std::string OneLine(const std::string& text);

}  // namespace QN::tracer
