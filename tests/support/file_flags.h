#pragma once

// A file or folder marked append-only or immutable (as chattr +a, +i mark it) for the life of
// the object, and unmarked afterwards so that its folder can be removed. Marking needs root and a
// file system that keeps the marks (ext4, tmpfs); elsewhere Marked() is false, for the test to
// skip with.

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace QN::testing {

class FileFlags {
public:
    FileFlags(std::string path, int flags) : path_(std::move(path)), flags_(flags) {
        marked_ = Change(flags_, 0);
    }
    ~FileFlags() {
        if (marked_) Change(0, flags_);
    }
    FileFlags(const FileFlags&) = delete;
    FileFlags& operator=(const FileFlags&) = delete;

    bool Marked() const { return marked_; }

private:
    bool Change(int set, int clear) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = (flags | set) & ~clear;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    std::string path_;
    int flags_;
    bool marked_ = false;
};

}  // namespace QN::testing
