#include "platform/file_stamp.h"

#include <ctime>

namespace QN::platform {

namespace {

// The file system takes its times from a clock that advances in ticks of 1 to 10 ms. A change
// time further back than this cannot be had again by the next write.
constexpr std::int64_t kClockTickBound = 20'000'000;  // nanoseconds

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

bool IsSettled(const FileStamp& stamp) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return stamp.changed < Nanoseconds(now) - kClockTickBound;
}

}  // namespace QN::platform
