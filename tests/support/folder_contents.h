#pragma once

// A folder's files by name, each with its bytes (a link as "-> " and where it leads): what a
// test compares before and after an operation that must leave the folder exactly as it was.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace QN::testing {

using FolderContents = std::map<std::string, std::string>;

inline FolderContents ContentsOf(const std::string& folder) {
    FolderContents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.is_symlink()) {
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

}  // namespace QN::testing
