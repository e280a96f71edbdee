#include "platform/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace QN::platform {

namespace {

// The last failed read of this thread: the system's error, or the kind found instead of a file.
thread_local int lastReadError = 0;
thread_local FileKind lastRefusedKind = FileKind::Regular;

void NoteError(int error) {
    lastReadError = error;
    lastRefusedKind = FileKind::Regular;
}

void NoteRefusal(FileKind kind) {
    lastReadError = 0;
    lastRefusedKind = kind;
}

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

// Opens path for reading; -1 when it cannot or may not be (the reason noted). A regular file is
// looked at before it is opened, opened without waiting and looked at again through the open
// file, so that nothing put in its place meanwhile is read or waited for. With streams allowed a
// FIFO or character device is opened as the system opens it: a FIFO waits for its writer.
int OpenForReading(const std::string& path, StreamSources sources, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        NoteError(errno);
        return -1;
    }
    const FileKind kind = KindOfMode(info.st_mode);
    const bool stream =
        sources == StreamSources::AlsoStreams && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
    if (kind != FileKind::Regular && !stream) {
        NoteRefusal(kind);
        return -1;
    }
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (stream ? 0 : O_NONBLOCK);
    int fd;
    do fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        NoteError(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        NoteError(errno);
        ::close(fd);
        return -1;
    }
    if (!stream) {
        if (!S_ISREG(info.st_mode)) {
            NoteRefusal(KindOfMode(info.st_mode));
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// A read that an interruption does not cut short; what read returns otherwise.
ssize_t ReadSome(int fd, char* bytes, std::size_t n) {
    ssize_t got;
    do got = ::read(fd, bytes, n);
    while (got < 0 && errno == EINTR);
    if (got < 0) NoteError(errno);
    return got;
}

}  // namespace

FileKind KindOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        NoteError(errno);
        return FileKind::Missing;
    }
    return KindOfMode(info.st_mode);
}

std::string NotAFileReason(FileKind kind) {
    switch (kind) {
        case FileKind::Folder: return "it is a folder, not a file";
        case FileKind::Fifo: return "it is a FIFO, not a file";
        case FileKind::Socket: return "it is a socket, not a file";
        case FileKind::Device: return "it is a device, not a file";
        case FileKind::Other: return "it is not a regular file";
        case FileKind::Missing:
        case FileKind::Regular: break;
    }
    return "";
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::optional<FileStamp> ignored;
    return ReadFileBytes(path, ignored, std::nullopt);
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::optional<FileStamp>& stamp,
                                         std::optional<std::int64_t> fileSystemNow) {
    stamp.reset();
    struct stat info {};
    const int fd = OpenForReading(path, StreamSources::RegularFiles, info);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    // The size is a hint only: the file may grow or shrink while it is read.
    std::size_t capacity = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1;
    bytes.resize(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ReadSome(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    // The stamp tells what was read only when no write came between its look and the read's end.
    struct stat after {};
    if (::fstat(fd, &after) == 0 && StampOf(after) == StampOf(info) &&
        IsSettled(StampOf(info), fileSystemNow))
        stamp = StampOf(info);
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

std::string ReadFailureReason() {
    if (lastRefusedKind != FileKind::Regular) return NotAFileReason(lastRefusedKind);
    return lastReadError != 0 ? std::generic_category().message(lastReadError)
                              : std::string("it cannot be read");
}

std::string ReadFailureText(const std::string& path) {
    return "Failed to read " + path + ": " + ReadFailureReason();
}

int ReadFailureError() { return lastRefusedKind == FileKind::Regular ? lastReadError : 0; }

bool ReadFoundNothing() {
    // A folder of the path that is a file holds nothing either.
    return lastRefusedKind == FileKind::Regular &&
           (lastReadError == ENOENT || lastReadError == ENOTDIR);
}

// Reads through a buffer of its own; seeks only in a regular file.
class FileInput::Buffer : public std::streambuf {
public:
    Buffer(const std::string& path, StreamSources sources) {
        struct stat info {};
        fd_ = OpenForReading(path, sources, info);
        if (fd_ >= 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~Buffer() override {
        if (fd_ >= 0) ::close(fd_);
    }

    int fd_ = -1;
    std::optional<std::uint64_t> size_;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (fd_ < 0) return traits_type::eof();
        const ssize_t got = ReadSome(fd_, area_.data(), area_.size());
        if (got <= 0) return traits_type::eof();
        setg(area_.data(), area_.data(), area_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode) override {
        if (fd_ < 0 || !size_) return pos_type(off_type(-1));
        // Where the next byte to be taken lies: the descriptor's position less what is buffered.
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0) return pos_type(off_type(-1));
        const off_type current = at - (egptr() - gptr());
        off_type target = offset;
        if (way == std::ios_base::cur) target += current;
        else if (way == std::ios_base::end) target += static_cast<off_type>(*size_);
        if (target < 0 || ::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0)
            return pos_type(off_type(-1));
        setg(area_.data(), area_.data(), area_.data());
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    std::vector<char> area_ = std::vector<char>(64 * 1024);
};

FileInput::FileInput(const std::string& path, StreamSources sources)
    : std::istream(nullptr), buffer_(std::make_unique<Buffer>(path, sources)) {
    rdbuf(buffer_.get());
    if (buffer_->fd_ < 0) setstate(std::ios::failbit);
}

FileInput::~FileInput() = default;

bool FileInput::IsOpen() const { return buffer_->fd_ >= 0; }

std::optional<std::uint64_t> FileInput::Size() const { return buffer_->size_; }

int FileInput::Descriptor() const { return buffer_->fd_; }

}  // namespace QN::platform
