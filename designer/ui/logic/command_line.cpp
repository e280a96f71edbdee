/*
 * Reads the designer's arguments into a DesignerCommand before the window library starts. --help,
 * -h and --version count only as the first argument; anywhere later they are refused. The loop
 * sorts each argument into a toolkit option (kept in toolkitArguments with its value), the "--"
 * that ends options, or the one project file. Every refusal goes through Refuse, which turns the
 * window off and sets exit code 2 with the reason and the usage on err.
 */
#include "designer/ui/logic/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace QN::ui {

namespace {

// The window library's options, as its application object reads them (with one dash or two).
constexpr std::array<std::string_view, 12> kToolkitOptionsWithValue{
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "style",           "stylesheet",         "display",       "geometry"};
// These options take no value and are passed on alone.
constexpr std::array<std::string_view, 5> kToolkitFlags{"reverse", "widgetcount", "nograb",
                                                        "dograb", "sync"};
// Taken in the form -name=value only.
constexpr std::array<std::string_view, 4> kToolkitOptionsJoined{"style", "stylesheet", "session",
                                                                "qmljsdebugger"};

// A linear search, since the lists are short; N is deduced so that any of the three arrays can be
// passed.
template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The option's name without its dashes: "-style" and "--style" both give "style".
std::string_view OptionName(std::string_view argument) {
    // Called only on arguments of two or more characters starting with '-', so the first removal
    // always has a character. "---x" gives "-x", which matches nothing and is refused.
    argument.remove_prefix(1);
    if (!argument.empty() && argument.front() == '-') argument.remove_prefix(1);
    return argument;
}

DesignerCommand Refuse(const std::string& reason) {
    DesignerCommand command;
    command.window = false;
    command.exitCode = 2;
    command.err = "ORNDesigner: " + reason + "\n" + DesignerUsage() + "\n";
    return command;
}

}  // namespace

std::string DesignerUsage() { return "usage: ORNDesigner [PROJECT] | --help | --version"; }

DesignerCommand ReadDesignerCommandLine(const std::vector<std::string>& arguments,
                                        const std::string& version) {
    DesignerCommand command;
    // Anything after --help is ignored: ["--help", "x"] prints the usage, with no window and exit
    // code 0.
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        command.window = false;
        command.out = DesignerUsage() + "\n";
        return command;
    }
    if (!arguments.empty() && arguments[0] == "--version") {
        command.window = false;
        command.out = version + "\n";
        return command;
    }
    bool filesOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is only one character, so it is taken as a file name. After "--" nothing is
        // an option, not even a second "--".
        const bool option = !filesOnly && argument.size() > 1 && argument[0] == '-';
        if (!filesOnly && argument == "--") {
            filesOnly = true;
            continue;
        }
        if (option) {
            const std::string_view name = OptionName(argument);
            const std::size_t equals = name.find('=');
            // The joined form is checked first, so "-style=fusion" stays one argument, while
            // "-style fusion" takes the next argument below. "-platform=x" is not in the joined
            // list, so "platform=x" matches nothing and is refused as unknown.
            if (equals != std::string_view::npos &&
                Holds(kToolkitOptionsJoined, name.substr(0, equals))) {
                command.toolkitArguments.push_back(argument);
            } else if (Holds(kToolkitFlags, name)) {
                command.toolkitArguments.push_back(argument);
            } else if (Holds(kToolkitOptionsWithValue, name)) {
                // The following argument is taken as the value as it stands, even when it starts
                // with '-'.
                if (i + 1 == arguments.size()) return Refuse(argument + " needs a value");
                command.toolkitArguments.push_back(argument);
                command.toolkitArguments.push_back(arguments[++i]);
            } else if (argument == "--help" || argument == "-h" || argument == "--version") {
                // ["a", "--help"] reaches this line and is refused.
                return Refuse(argument + " stands alone");
            } else {
                return Refuse("unknown option " + argument);
            }
            continue;
        }
        // A second non-option argument is refused, and that includes one after "--".
        if (command.project) return Refuse("one project at a time, not also " + argument);
        command.project = argument;
    }
    return command;
}

}  // namespace QN::ui
