/*
 * Collects an export's text in a fixed-size buffer owned by ExportWriter and passes it to a
 * subclass's Drain whenever the buffer fills or Flush is called. Each subclass sends the bytes to
 * one place: a string, a stream, a descriptor, or a replacement file. The first failed Drain is
 * remembered, and every later byte is dropped.
 */
#include "tools/tracer/core/export_writer.h"

#include "platform/atomic_file.h"
#include "tools/tracer/core/number_text.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ostream>

namespace QN::tracer {

namespace {

// Large enough that handing on costs little per byte, small beside any trace worth streaming.
constexpr std::size_t kFileBufferBytes = std::size_t{256} << 10;
constexpr std::size_t kStringBufferBytes = std::size_t{4} << 10;

}  // namespace

ExportWriter::ExportWriter(std::size_t capacity)
    : buffer_(new char[capacity]), capacity_(capacity) {}

void ExportWriter::PutNumber(double value) {
    // Room flushes first when fewer than kNumberBytes are free, so NumberChars always writes in
    // place, and used_ is taken from the end pointer it returns.
    used_ = static_cast<std::size_t>(NumberChars(Room(kNumberBytes), value) - buffer_.get());
}

void ExportWriter::PutNumber(std::uint64_t value) {
    char* at = Room(kNumberBytes);
    used_ =
        static_cast<std::size_t>(std::to_chars(at, at + kNumberBytes, value).ptr - buffer_.get());
}

bool ExportWriter::Flush() {
    // Once failed_ is set, Drain is never called again, but used_ is still cleared, so the held
    // bytes are dropped.
    if (used_ > 0 && !failed_) failed_ = !Drain({buffer_.get(), used_});
    used_ = 0;
    return !failed_;
}

void ExportWriter::PutLong(std::string_view text) {
    Flush();
    // After Flush the buffer is empty, so a shorter text fits; a longer one is drained directly
    // without being copied.
    if (text.size() < capacity_) {
        Put(text);
        return;
    }
    if (!failed_) failed_ = !Drain(text);
}

StringExportWriter::StringExportWriter() : ExportWriter(kStringBufferBytes) {}

const std::string& StringExportWriter::Text() {
    Flush();
    return text_;
}

bool StringExportWriter::Drain(std::string_view bytes) {
    text_.append(bytes);
    return true;
}

StreamExportWriter::StreamExportWriter(std::ostream& out)
    : ExportWriter(kFileBufferBytes), out_(out) {}

bool StreamExportWriter::Drain(std::string_view bytes) {
    // A stream keeps no reason for its failure; the system's, left by the write beneath it, is
    // what the user needs ("No space left on device").
    errno = 0;
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // errno was cleared beforehand, so error_ keeps only this write's reason, or 0 when the stream
    // left none.
    if (!out_.flush()) error_ = errno;
    return static_cast<bool>(out_);
}

DescriptorExportWriter::DescriptorExportWriter(int fd) : ExportWriter(kFileBufferBytes), fd_(fd) {}

bool DescriptorExportWriter::Drain(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as EIO rather than being retried, so the loop cannot spin
        // forever.
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return false;
        }
        // After a partial write, the remaining bytes go out in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

FileExportWriter::FileExportWriter(platform::FileReplacement& file)
    : ExportWriter(kFileBufferBytes), file_(file) {}

bool FileExportWriter::Drain(std::string_view bytes) { return file_.Write(bytes); }

}  // namespace QN::tracer
