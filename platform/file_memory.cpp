/*
 * Hashes contents and keeps marks of files under a key made of their folder's identity and their
 * name, so that two spellings of one folder find the same mark. KeyOf builds that key, reusing the
 * folder keys of the innermost SameFolders of the thread where one lives. LookAgain trusts a
 * remembered stamp, and reads the file only when the stamp differs.
 */
#include "platform/file_memory.h"

#include <sys/stat.h>
#include <utility>

#include "platform/file_read.h"

namespace QN::platform {

std::uint64_t ContentHash(std::string_view bytes) {
    return ContinuedHash(14695981039346656037ull, bytes);
}

std::uint64_t ContinuedHash(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Starts from ContentHash's start value, so bytes without '\r' hash exactly as ContentHash does.
std::uint64_t LineEndsNormalisedHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            c = '\n';
            // "\r\n" counts as one "\n": "a\r\nb", "a\rb" and "a\nb" hash alike.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        }
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

namespace {

// The innermost SameFolders of this thread; each one restores the one it hid when it ends.
thread_local FileMemory::SameFolders* sameFolders = nullptr;

// The part of its files' keys a folder gives them.
std::string FolderKey(const std::string& folder) {
    if (const std::optional<FileIdentity> id = IdentityOf(folder))
        return std::to_string(id->device) + ":" + std::to_string(id->inode) + "/";
    // Identity keys start with a digit, so "=" keeps a spelled folder from ever meeting one.
    return "=" + folder;
}

}  // namespace

FileMemory::SameFolders::SameFolders() : outer_(sameFolders) { sameFolders = this; }

FileMemory::SameFolders::~SameFolders() { sameFolders = outer_; }

std::string FileMemory::KeyOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a/b.txt" gives folder "a/" and name "b.txt"; a bare name lies in ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (sameFolders == nullptr) return FolderKey(folder).append(name);
    auto it = sameFolders->keys_.find(folder);
    if (it == sameFolders->keys_.end())
        it = sameFolders->keys_.emplace(folder, FolderKey(folder)).first;
    return std::string(it->second).append(name);
}

void FileMemory::Remember(const std::string& path, FileMark mark) {
    marks_[KeyOf(path)] = std::move(mark);
}

const FileMark* FileMemory::Find(const std::string& path) const {
    const auto it = marks_.find(KeyOf(path));
    return it == marks_.end() ? nullptr : &it->second;
}

void FileMemory::Merge(const FileMemory& other) {
    for (const auto& [key, mark] : other.marks_) marks_[key] = mark;
}

FileLook LookAgain(const std::string& path, const std::optional<FileStamp>& remembered,
                   std::optional<std::int64_t> fileSystemNow) {
    FileLook look;
    struct stat info {};
    if (remembered && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        StampOf(info) == *remembered) {
        look.present = look.asRemembered = true;
        look.stamp = remembered;
        return look;
    }
    // Any other case reads the file whole, and the read fills look.stamp.
    look.bytes = ReadFileBytes(path, look.stamp, fileSystemNow);
    look.present = look.bytes.has_value();
    return look;
}

}  // namespace QN::platform
