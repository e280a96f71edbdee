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

// The time on the clock of folder's file system now: the change time of a file made there for
// the purpose and gone at once (unnamed where the system allows). Nothing when no file can be
// made there. A file system keeps times as finely as it can (whole seconds on ext4 with small
// inodes, two on FAT, what the server says on a share), and this time is kept as finely as the
// files' are, by the same clock, so that it compares with theirs whatever the granularity.
std::optional<std::int64_t> FileSystemNow(const std::string& folder);

// Whether a stamp taken after fileSystemNow (FileSystemNow of the file's folder) can tell a later
// write: its change time lies before that time, so that a write after the stamp was taken, which
// the file system times at that time or later, cannot leave the same stamp behind. A file
// written in the same tick of that clock is not settled (version-control tools call it racy) and
// must be read to be judged. Without a time nothing is settled.
bool IsSettled(const FileStamp& stamp, std::optional<std::int64_t> fileSystemNow);

}  // namespace QN::platform
