#pragma once

// Paths that the property inspector stores relative to the project folder (a test module's trace
// and log files), and the folder a project moves to.

#include <string>

namespace QN::ui {

// target made relative to the folder base: the leading folders both share are dropped, every
// remaining folder of base becomes "../", then the rest of target follows. target stays as it is
// when it is not absolute, when base is not absolute, or when their roots differ (a drive "C:",
// a network share "\\host\share", or "/"). Both "/" and "\" separate; the result joins with "/".
// Names compare exactly, as the file system does.
std::string RelativePath(const std::string& base, const std::string& target);

// A typed trace or log path: made relative to base when it looks absolute (a leading "/" or "\",
// or "\" or ":" as its second character), else kept as typed.
std::string TypedPathToStored(const std::string& base, const std::string& typed);

// folder with one final separator: "/" appended unless it already ends with "/" or "\".
std::string WithFinalSeparator(const std::string& folder);

}  // namespace QN::ui
