#pragma once

// Where an export's text goes: through a buffer of fixed size, handed on whole each time it fills,
// so that an export of any length holds no more of its text than the buffer. Numbers are written
// straight into the buffer.

#include "tools/tracer/core/number_text.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace QN::platform {
class FileReplacement;
}

namespace QN::tracer {

class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    void Put(std::string_view text) {
        if (text.size() > capacity_ - used_) return PutLong(text);
        text.copy(buffer_.get() + used_, text.size());
        used_ += text.size();
    }
    void Put(char c) {
        if (used_ == capacity_) Flush();
        buffer_[used_++] = c;
    }
    // The shortest text that reads back as the same double ("0.1", "2", "1e+20", "nan", "-inf").
    void PutNumber(double value);
    void PutNumber(std::uint64_t value);

    // Hands on what the buffer holds. false once anything could not be handed on; from then on
    // the rest is dropped, so an export may stop early.
    bool Flush();
    bool Failed() const { return failed_; }
    // Drops what is held and all that comes, and makes the export fail: one given up by its user
    // is never put in place, so the target keeps what it held.
    void Abandon() {
        failed_ = true;
        used_ = 0;
    }

    // Room for any number PutNumber writes.
    static constexpr std::size_t kNumberBytes = kNumberChars;

protected:
    explicit ExportWriter(std::size_t capacity);
    // Takes the bytes; false when they could not be written.
    virtual bool Drain(std::string_view bytes) = 0;

private:
    void PutLong(std::string_view text);
    char* Room(std::size_t bytes) {
        if (bytes > capacity_ - used_) Flush();
        return buffer_.get() + used_;
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// An export collected as one text, for the window's smaller ones and for tests.
class StringExportWriter : public ExportWriter {
public:
    StringExportWriter();
    // Everything written so far.
    const std::string& Text();

private:
    bool Drain(std::string_view bytes) override;
    std::string text_;
};

// An export onto a stream, such as standard output.
class StreamExportWriter : public ExportWriter {
public:
    explicit StreamExportWriter(std::ostream& out);
    // The system's error of the write that failed (as errno); 0 when none failed or the stream
    // gave none.
    int Error() const { return error_; }

private:
    bool Drain(std::string_view bytes) override;
    std::ostream& out_;
    int error_ = 0;
};

// An export onto an open descriptor of this process, which stays open (appending where it was
// opened to append).
class DescriptorExportWriter : public ExportWriter {
public:
    explicit DescriptorExportWriter(int fd);
    // As StreamExportWriter::Error.
    int Error() const { return error_; }

private:
    bool Drain(std::string_view bytes) override;
    int fd_;
    int error_ = 0;
};

// An export into a file that is put in place once complete.
class FileExportWriter : public ExportWriter {
public:
    explicit FileExportWriter(platform::FileReplacement& file);

private:
    bool Drain(std::string_view bytes) override;
    platform::FileReplacement& file_;
};

}  // namespace QN::tracer
