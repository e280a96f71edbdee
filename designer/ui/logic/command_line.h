#pragma once

// The designer's command line, read before the window library starts, so that --help and
// --version answer without a display and a mistyped option is refused before a window opens:
//   ORNDesigner [PROJECT]     the window, on the project file when one is named
//   ORNDesigner --help | -h   the usage, on the standard output
//   ORNDesigner --version     the product and its version, on the standard output
// The window library's own options (-platform NAME, -style NAME, -reverse, ...; also with two
// dashes, as that library takes them) go to it and to nothing else. After "--" every argument is
// a file. Any other option, or a second file, is refused with the usage on the error stream.
// Exit codes: 0 done, 2 a wrong command line.

#include <optional>
#include <string>
#include <vector>

namespace QN::ui {

struct DesignerCommand {
    bool window = true;                  // start the window; else print and end with exitCode
    std::optional<std::string> project;  // the project file named, as given
    // The window library's options with their values, in their order.
    std::vector<std::string> toolkitArguments;
    int exitCode = 0;
    std::string out;  // for the standard output, each line ended
    std::string err;  // for the error stream, each line ended

    bool operator==(const DesignerCommand&) const = default;
};

// arguments: those after the program's name. version: the text --version prints.
DesignerCommand ReadDesignerCommandLine(const std::vector<std::string>& arguments,
                                        const std::string& version);

// "usage: ORNDesigner [PROJECT] | --help | --version"
std::string DesignerUsage();

}  // namespace QN::ui
