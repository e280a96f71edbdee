#pragma once

// Paths that the property inspector stores relative to the project folder: a test module's trace
// and log files.

#include <string>

namespace QN::ui {

// A typed trace or log path: made relative to base when it looks absolute (a leading "/" or "\",
// or "\" or ":" as its second character), else kept as typed.
std::string TypedPathToStored(const std::string& base, const std::string& typed);

}  // namespace QN::ui
