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

// A journal as a commit writes it now: the magic, which way a recovery settles the set ("finish"
// or "undo"), each temporary file's name, its target's name and the inode of the new file, the
// end mark, each ended by a NUL.
struct JournalFile {
    std::string temporary;
    std::string target;
    unsigned long long made;  // the new file's inode
};

inline std::string JournalBytes(const std::string& way, const std::vector<JournalFile>& files) {
    std::string bytes("orn-file-set-2", 14);
    bytes += '\0';
    for (const std::string& field : {way}) bytes += field + '\0';
    for (const JournalFile& file : files)
        for (const std::string& field : {file.temporary, file.target, std::to_string(file.made)})
            bytes += field + '\0';
    bytes += "end";
    bytes += '\0';
    return bytes;
}

}  // namespace QN::testing
