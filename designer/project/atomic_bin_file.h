#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "util/bin_stream.h"

namespace QN::Designer {

// Writes a binary file whole or not at all: write fills a writer on a temporary file beside
// path, which replaces path only when every byte reached the disk. Otherwise path keeps its old
// content, the temporary file is removed, and QN::Exception("Failed to write " + path) is thrown
// (an exception from write itself passes through instead).
void WriteBinFileAtomically(const std::string& path, std::uint32_t version,
                            const std::function<void(util::BinWriter&)>& write);

}  // namespace QN::Designer
