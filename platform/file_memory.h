#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// What a program last read or wrote of the files it writes, so that a later write can tell a file
// that someone else changed since from one that is still as it was left. Content is compared by a
// hash of the bytes, never by the file's time: a copy kept with its time (cp -p, rsync -a, tar, a
// restore) carries an older time than the one the program saw.
namespace QN::platform {

struct FileMark {
    std::uint64_t content = 0;  // ContentHash of what the file held
    std::string owner;          // whose file it was read or written as (the caller's identity)
    std::uint64_t part = 0;     // a hash of the part of it the caller cares about, or 0
};

// A 64-bit hash of bytes (FNV-1a): a fingerprint to compare contents by, not a protection.
std::uint64_t ContentHash(std::string_view bytes);

class FileMemory {
public:
    void Remember(const std::string& path, FileMark mark);
    // The mark of path, null when nothing was remembered of it. Valid until the memory changes.
    const FileMark* Find(const std::string& path) const;
    // Takes every mark of other, replacing this memory's marks of the same paths.
    void Merge(const FileMemory& other);

private:
    std::map<std::string, FileMark> marks_;
};

}  // namespace QN::platform
