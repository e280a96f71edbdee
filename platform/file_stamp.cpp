#include "platform/file_stamp.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace QN::platform {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.empty() ? "." : path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

FileStamp StampOf(const struct stat& info) {
    return {{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            static_cast<std::uint64_t>(info.st_size),
            Nanoseconds(info.st_ctim),
            Nanoseconds(info.st_mtim)};
}

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return StampOf(info);
}

namespace {

std::optional<std::int64_t> ChangeTimeOf(int fd) {
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return Nanoseconds(info.st_ctim);
}

}  // namespace

std::optional<std::int64_t> FileSystemNow(const std::string& folder) {
    const std::string at = folder.empty() ? "." : folder;
    // Unnamed, nothing is ever seen in the folder, nor left there by a crash, and the folder's own
    // times stay as they were.
    if (const int fd = ::open(at.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0)
        return ChangeTimeOf(fd);
    // File systems without unnamed files (FAT, network shares): a hidden one under the name
    // that a save's temporaries have, which an open or a save removes if a crash left it.
    static std::atomic<unsigned> made{0};
    const std::string name = (at.back() == '/' ? at : at + "/") + ".clock.~orn-" +
                             std::to_string(::getpid()) + "." + std::to_string(made++) + ".0";
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    ::unlink(name.c_str());
    return ChangeTimeOf(fd);
}

bool IsSettled(const FileStamp& stamp, std::optional<std::int64_t> fileSystemNow) {
    return fileSystemNow && stamp.changed < *fileSystemNow;
}

}  // namespace QN::platform
