#pragma once

// Reading the user's files. Only a regular file is a file here: a FIFO, a socket, a device or a
// folder named where a file is expected is refused at once, before anything opens it (opening a
// FIFO for reading waits for a writer that may never come; a device may answer for ever). Every
// refusal and failure says why, for the message that names the path.

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

#include "platform/file_stamp.h"

namespace QN::platform {

// What stands at a path, following symbolic links.
enum class FileKind { Missing, Regular, Folder, Fifo, Socket, Device, Other };

// The kind at path; Missing also when it cannot be looked at (ReadFailureReason says why).
FileKind KindOf(const std::string& path);

// "it is a FIFO, not a file" and the like; empty for Regular and Missing.
std::string NotAFileReason(FileKind kind);

// The whole regular file as bytes; nothing when path is not a regular file or cannot be read
// (ReadFailureReason and ReadFailureText then say why).
std::optional<std::string> ReadFileBytes(const std::string& path);
// The same, with the file's stamp when it tells whether the file changes after these bytes were
// read: the file changed neither during the read nor in the tick of its file system's clock that
// fileSystemNow (FileSystemNow of its folder, taken before) fell in (IsSettled); else stamp is
// nothing.
std::optional<std::string> ReadFileBytes(const std::string& path, std::optional<FileStamp>& stamp,
                                         std::optional<std::int64_t> fileSystemNow);

// Why the last failed read of this thread failed: the system's reason ("Permission denied", "No
// such file or directory") or what stood there instead of a file ("it is a FIFO, not a file").
std::string ReadFailureReason();

// "Failed to read " + path + ": " + ReadFailureReason().
std::string ReadFailureText(const std::string& path);

// Whether the last failed read of this thread found nothing at its path: no such file, or a file
// where one of its folders should be.
bool ReadFoundNothing();
// The system's error number of the last failed read of this thread (EACCES, ENAMETOOLONG, ...);
// 0 when what stood at the path was no regular file.
int ReadFailureError();

// Which files an input stream reads: regular files only, or also what only streams (a FIFO, a
// character device), for a reader that is pointed at one on purpose and waits for its writer.
enum class StreamSources { RegularFiles, AlsoStreams };

// A file read as a std::istream, for a reader that takes a large file value by value rather than
// whole. A regular file can tell its size and seek; a stream cannot. When the file cannot be
// opened the stream is failed from the start and ReadFailureText says why.
class FileInput : public std::istream {
public:
    explicit FileInput(const std::string& path,
                       StreamSources sources = StreamSources::RegularFiles);
    ~FileInput() override;
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    bool IsOpen() const;
    // The file's size when it is a regular file.
    std::optional<std::uint64_t> Size() const;
    // The open file, for reads at offsets of their own (pread); -1 when not open.
    int Descriptor() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

}  // namespace QN::platform
