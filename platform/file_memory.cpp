#include "platform/file_memory.h"

#include <utility>

namespace QN::platform {

std::uint64_t ContentHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void FileMemory::Remember(const std::string& path, FileMark mark) {
    marks_[path] = std::move(mark);
}

const FileMark* FileMemory::Find(const std::string& path) const {
    const auto it = marks_.find(path);
    return it == marks_.end() ? nullptr : &it->second;
}

void FileMemory::Merge(const FileMemory& other) {
    for (const auto& [path, mark] : other.marks_) marks_[path] = mark;
}

}  // namespace QN::platform
