#pragma once

#include <string>

namespace QN::Designer {
class Module;
}  // namespace QN::Designer

namespace QN::ui {

// What Show Log File does for the module in front: nothing (no module, not a test module, no log
// file set), a message, or the log file handed to the desktop.
struct ShowLogFileStep {
    std::string message;   // shown when not empty
    std::string openPath;  // opened when not empty
};

// A log file setting is taken relative to the project's folder. Only a plain file is opened: a
// regular file, not executable and not a desktop entry, so that a log setting can never make
// "Show Log File" run a program.
ShowLogFileStep ShowLogFileFor(const Designer::Module* module, const std::string& projectDirectory);

}  // namespace QN::ui
