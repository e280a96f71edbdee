#pragma once

// Reading back the kernel's binary trace file: one named trace per traced port or net, each a
// list of (simulated time in ticks, value) samples. The designer, the example and the trace
// viewer read it through this one reader.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QN::util {

using TraceSamples = std::vector<std::pair<std::uint32_t, double>>;

// The traces of the file by name. Throws std::runtime_error naming the file when it cannot be
// read, is not a trace file (tag, version or field widths differ) or ends within its traces.
std::map<std::string, TraceSamples> ReadTraceFile(const std::string& path);

}  // namespace QN::util
