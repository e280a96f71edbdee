#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QN::testing {

// A file set's journal as a commit writes it: the magic, each temporary file's name and its
// target's name, the end mark, each ended by a NUL. Stated here byte by byte, independently of
// the writer, so that tests can lay out a commit that a crash cut off.
inline std::string JournalBytes(const std::vector<std::pair<std::string, std::string>>& renames,
                                const std::string& end = "end") {
    std::string bytes("orn-file-set-1", 14);
    bytes += '\0';
    for (const auto& [temporary, target] : renames) {
        bytes += temporary;
        bytes += '\0';
        bytes += target;
        bytes += '\0';
    }
    bytes += end;
    bytes += '\0';
    return bytes;
}

}  // namespace QN::testing
