#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_stamp.h"

// What a program last read or wrote of the files it writes, so that a later write can tell a file
// that someone else changed since from one that is still as it was left. Content is compared by a
// hash of the bytes, never by the file's modification time: a copy kept with its time (cp -p,
// rsync -a, tar, a restore) carries an older time than the one the program saw. A file is known by
// its folder's identity and its name, so that the same folder reached through a link, spelled
// with ".", or moved, holds the same files.
namespace QN::platform {

struct FileMark {
    std::uint64_t content = 0;  // ContentHash of what the file held
    std::string owner;          // whose file it was read or written as (the caller's identity)
    std::uint64_t part = 0;     // a hash of the part of it the caller cares about, or 0
    // The file's stamp when it held that, where it can tell a later change (ReadFileBytes): a
    // file with the same stamp still holds it and need not be read.
    std::optional<FileStamp> stamp;
    // A hash of that part as the file holds it, where it is not the caller's own copy (a writer
    // that adds to what it was given); 0 where the two are the same.
    std::uint64_t filePart = 0;
};

// A 64-bit hash of bytes (FNV-1a): a fingerprint to compare contents by, not a protection.
std::uint64_t ContentHash(std::string_view bytes);
// The hash of a whole whose first part hashed to prefixHash, going on with bytes:
// ContentHash(a + b) == ContinuedHash(ContentHash(a), b).
std::uint64_t ContinuedHash(std::uint64_t prefixHash, std::string_view bytes);
// ContentHash of the bytes with every line end ("\r\n", "\r", "\n") as "\n".
std::uint64_t LineEndsNormalisedHash(std::string_view bytes);

class FileMemory {
public:
    void Remember(const std::string& path, FileMark mark);
    // The mark of path, null when nothing was remembered of it. Valid until the memory changes.
    const FileMark* Find(const std::string& path) const;
    // Takes every mark of other, replacing this memory's marks of the same files.
    void Merge(const FileMemory& other);

    // While one lives, each folder's identity is looked up once on this thread, at its first use:
    // for a run of lookups under the folder's lock (a save), where the folder is the one it was
    // when the run began, so that a thousand files do not each look it up again.
    class SameFolders {
    public:
        SameFolders();
        ~SameFolders();
        SameFolders(const SameFolders&) = delete;
        SameFolders& operator=(const SameFolders&) = delete;

    private:
        std::map<std::string, std::string, std::less<>> keys_;
        SameFolders* outer_;
        friend class FileMemory;
    };

private:
    // The folder's identity and the file's name; the path as spelled where the folder cannot be
    // looked at.
    static std::string KeyOf(const std::string& path);
    std::map<std::string, FileMark> marks_;
};

// A file as a judgement of it finds it. One whose stamp is as remembered holds what it held then
// and is not read; any other is read whole.
struct FileLook {
    bool present = false;       // a regular file, looked at and (unless asRemembered) read
    bool asRemembered = false;  // its stamp is the one remembered
    // Its stamp where it tells a later write: the remembered one, or one taken with the read
    // that is settled (IsSettled).
    std::optional<FileStamp> stamp;
    std::optional<std::string> bytes;  // where read
};

// Looks at path, whose stamp was remembered (nothing where none can tell), with fileSystemNow
// taken before (FileSystemNow of its folder) for the stamp of a file read. The one test of
// "changed since" by stamp, for every judgement of a file; by content each judgement compares
// the bytes as its memory hashed them.
FileLook LookAgain(const std::string& path, const std::optional<FileStamp>& remembered,
                   std::optional<std::int64_t> fileSystemNow);

}  // namespace QN::platform
