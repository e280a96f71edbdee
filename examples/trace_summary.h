#pragma once

// A short text view of the kernel's trace file, for the example's output.

#include <ostream>
#include <string>

namespace QN::Examples {

// Writes each trace's name, its number of samples and its first samples; a file that cannot be
// read is reported in the output. Returns false then.
bool PrintTraceSummary(const std::string& path, std::ostream& out);

}  // namespace QN::Examples
