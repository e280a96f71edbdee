#pragma once

// Reading back the kernel's binary trace file: one named trace per traced port or net, each a
// list of (simulated time in ticks, value) samples.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace QN::Examples {

using TraceSamples = std::vector<std::pair<std::uint32_t, double>>;

// The traces of the file by name. Throws std::runtime_error for a file that cannot be read or is
// not a trace file, and std::length_error (from the reader) for counts beyond the file's end.
std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path);

// Writes each trace's name, its number of samples and its first samples; a file that cannot be
// read is reported in the output. Returns false then.
bool PrintTraceSummary(const std::string& path, std::ostream& out);

}  // namespace QN::Examples
