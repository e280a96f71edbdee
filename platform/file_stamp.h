#pragma once

// What tells a file or folder apart, and what changes with every write of a file. A folder is the
// same folder by its identity (device and inode), however its path is spelled: through a link,
// with "." in it, or after it was moved. A file whose stamp is as it was when it was read holds
// what it held then, as version-control tools trust it, so it need not be read again.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace QN::platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what path leads to (links followed); nothing when it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The identity (a file replaced by a rename is another file), the size and the times. The change
// time is the system's own: no program can set it back (touch -r, cp -p and tar set only the
// modification time).
struct FileStamp {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t changed = 0;   // nanoseconds
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info);
// The stamp of what path leads to; nothing when nothing can be looked at there.
std::optional<FileStamp> StampOf(const std::string& path);

// Whether a stamp taken now can tell a later write: the file's change time lies further back than
// the granularity of the file system's clock, so that a write after the stamp was taken cannot
// leave the same change time (with the same size) behind.
bool IsSettled(const FileStamp& stamp);

}  // namespace QN::platform
